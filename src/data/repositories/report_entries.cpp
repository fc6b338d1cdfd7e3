#include "data/repositories/report_entries.h"

#include "data/database/stamp_order.h"
#include "data/repositories/ledger_buckets.h"
#include "domain/enums.h"

#include <QtNumeric>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace vorlek {

namespace {

enum Column { badColumn, dateColumn, typeColumn, accountColumn, toAccountColumn, categoryColumn, onCardColumn,
              amountColumn, createdColumn, rowidColumn };

// Every live row that makes no entry (its rowid in `bad`), and every live paid entry. The rows
// are summed as they are stepped: a GROUP BY would sort every row first.
QString summedRowsQuery()
{
    return QStringLiteral(
               "SELECT bad, date, type, account_id, to_account_id, category_id, on_card, amount_cents, created, entry FROM ("
               "SELECT CASE WHEN %1 THEN 0 ELSE rowid END AS bad, status, date, type, account_id, to_account_id, category_id,"
               " card_id IS NOT NULL AS on_card, amount_cents, stamp_micros(created_at) AS created, rowid AS entry"
               " FROM transactions WHERE deleted_at IS NULL)"
               " WHERE bad <> 0 OR status = ?")
        .arg(readableEntryCondition());
}

// A stored type name as its enumeration; the read only meets names the reader accepts.
TransactionType typeOf(std::string_view name)
{
    for (const auto &entry : EnumInfo<TransactionType>::entries) {
        if (name == entry.name) {
            return entry.value;
        }
    }
    return TransactionType::expense;
}

// A column's bytes behind their length, a null by a length no text has: one field of a key.
void appendField(std::string &key, const RowReader &row, int column)
{
    constexpr std::uint32_t nullField = 0xffffffff;
    if (row.type(column) == RowReader::Type::null) {
        key.append(reinterpret_cast<const char *>(&nullField), sizeof nullField);
        return;
    }
    const std::string_view bytes = row.utf8(column);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    key.append(reinterpret_cast<const char *>(&size), sizeof size);
    key.append(bytes);
}

std::optional<QString> optionalText(const RowReader &row, int column)
{
    return row.type(column) == RowReader::Type::null ? std::nullopt : std::optional(row.text(column));
}

// One sum and where its first entry stands in the entry list.
struct Sum {
    TransactionRecord record;
    std::string date;
    qint64 created = 0;
    qint64 rowid = 0;
    // Wraps past the range, which only a magnitude past it allows; the ledger is then not built
    // from the sums.
    std::uint64_t cents = 0;

    // Whether an entry of the same day with these keys comes before the first one so far.
    bool precededBy(qint64 entryCreated, qint64 entryRowid) const
    {
        return entryCreated > created || (entryCreated == created && entryRowid < rowid);
    }
};

Sum freshSum(const RowReader &row, TransactionType type, bool onCard, bool spending)
{
    Sum sum;
    sum.date = std::string(row.utf8(dateColumn));
    sum.record.date = row.text(dateColumn);
    sum.record.type = type;
    sum.record.status = TransactionStatus::paid;
    sum.record.accountId = optionalText(row, accountColumn);
    if (type == TransactionType::transfer) {
        sum.record.toAccountId = optionalText(row, toAccountColumn);
    }
    if (spending) {
        sum.record.categoryId = optionalText(row, categoryColumn);
    }
    if (onCard) {
        sum.record.cardId = QStringLiteral("card");
    }
    return sum;
}

}  // namespace

SummedEntries readSummedEntries(TransactionContext &tx)
{
    SummedEntries summed;
    std::vector<Sum> sums;
    std::unordered_map<std::string, std::size_t> byKey;
    std::string key;
    qint64 magnitude = 0;
    bool inRange = true;
    const std::vector<SqlValue> args{enumName(TransactionStatus::paid)};
    tx.session().forEachRow(summedRowsQuery(), args, [&](const RowReader &row) {
        if (const qint64 bad = row.integer(badColumn); bad != 0) {
            summed.unreadable.push_back(bad);
            return;
        }
        const TransactionType type = typeOf(row.utf8(typeColumn));
        // Only a card's income differs from other income (a refund); only purchases and refunds
        // count by category; only a transfer moves money to a second account.
        const bool onCard = type == TransactionType::income && row.integer(onCardColumn) != 0;
        const bool spending = type == TransactionType::expense || onCard;
        key.clear();
        appendField(key, row, dateColumn);
        key.push_back(static_cast<char>(type));
        key.push_back(onCard ? '1' : '0');
        appendField(key, row, accountColumn);
        if (type == TransactionType::transfer) {
            appendField(key, row, toAccountColumn);
        }
        if (spending) {
            appendField(key, row, categoryColumn);
        }
        const qint64 cents = row.integer(amountColumn);
        const bool sized = cents != std::numeric_limits<qint64>::min();
        inRange = inRange && sized && !qAddOverflow(magnitude, cents < 0 ? -cents : cents, &magnitude);
        const qint64 created = row.integer(createdColumn);
        const qint64 rowid = row.integer(rowidColumn);
        auto [at, fresh] = byKey.try_emplace(key, sums.size());
        if (fresh) {
            sums.push_back(freshSum(row, type, onCard, spending));
            sums.back().created = created;
            sums.back().rowid = rowid;
        }
        Sum &sum = sums[at->second];
        if (!fresh && sum.precededBy(created, rowid)) {
            sum.created = created;
            sum.rowid = rowid;
        }
        sum.cents += static_cast<std::uint64_t>(cents);
    });
    summed.magnitude = inRange ? std::optional(magnitude) : std::nullopt;
    std::sort(sums.begin(), sums.end(), [](const Sum &a, const Sum &b) {
        if (a.date != b.date) {
            return a.date > b.date;
        }
        return std::tie(b.created, a.rowid) < std::tie(a.created, b.rowid);
    });
    summed.sums.reserve(static_cast<qsizetype>(sums.size()));
    for (Sum &sum : sums) {
        sum.record.amountCents = static_cast<qint64>(sum.cents);
        summed.sums.append(std::move(sum.record));
    }
    std::sort(summed.unreadable.begin(), summed.unreadable.end());
    return summed;
}

ReportLedgerRead readReportLedger(TransactionContext &tx, const QList<Account> &accounts)
{
    SummedEntries summed = readSummedEntries(tx);
    ReportLedgerRead read{.ledger = {}, .unreadable = std::move(summed.unreadable)};
    if (summedEntriesFoldExactly(accounts, summed.magnitude)) {
        read.ledger = std::make_shared<const ReportLedger>(summed.sums, accounts);
        return read;
    }
    // The entry list itself, in its order, as the rules walk it.
    const Query every{.where = QStringLiteral("deleted_at IS NULL"), .args = {},
                      .orderBy = QStringLiteral("date DESC, ") + byInstantDescending("created_at") + QStringLiteral(", rowid")};
    std::vector<TransactionRecord> rows = tx.select<TransactionRecord>(every);
    const QList<TransactionRecord> entries(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    read.ledger = std::make_shared<const ReportLedger>(entries, accounts);
    return read;
}

}  // namespace vorlek
