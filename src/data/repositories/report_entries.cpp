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

// A column's bytes behind their length, a null (or no column, -1) by a length no text has: one
// field of a key.
void appendField(std::string &key, const RowReader &row, int column)
{
    constexpr std::uint32_t nullField = 0xffffffff;
    if (column < 0 || row.type(column) == RowReader::Type::null) {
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
    return column < 0 || row.type(column) == RowReader::Type::null ? std::nullopt : std::optional(row.text(column));
}

// A sum of the day an entry adds to: the record's type, whether it is a card's income (a
// refund), and the row's columns that stand for its account, its destination and its category
// (-1: none).
struct Share {
    TransactionType type;
    bool onCard = false;
    int account = -1;
    int toAccount = -1;
    int category = -1;
};

// What the figures take of an entry. A purchase counts towards its category and takes its amount
// from its account as a card payment does (which counts nowhere else); a refund counts against
// its category and puts its amount into its account as a transfer from nowhere does. So a day
// holds one sum per category and one per account, not one per pair of them.
std::pair<Share, std::optional<Share>> sharesOf(TransactionType type, bool onCard, bool hasAccount)
{
    switch (type) {
    case TransactionType::expense:
        return {{.type = type, .category = categoryColumn},
                hasAccount ? std::optional(Share{.type = TransactionType::cardPayment, .account = accountColumn}) : std::nullopt};
    case TransactionType::income:
        if (onCard) {
            return {{.type = type, .onCard = true, .category = categoryColumn},
                    hasAccount ? std::optional(Share{.type = TransactionType::transfer, .toAccount = accountColumn}) : std::nullopt};
        }
        return {{.type = type, .account = accountColumn}, std::nullopt};
    case TransactionType::transfer:
        return {{.type = type, .account = accountColumn, .toAccount = toAccountColumn}, std::nullopt};
    case TransactionType::cardPayment:
        return {{.type = type, .account = accountColumn}, std::nullopt};
    }
    return {{.type = type}, std::nullopt};
}

// One sum and where its first entry stands in the entry list.
struct Sum {
    Share share;
    QString date;
    std::optional<QString> accountId;
    std::optional<QString> toAccountId;
    std::optional<QString> categoryId;
    std::string dateBytes;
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

    TransactionRecord record() const
    {
        TransactionRecord record;
        record.date = date;
        record.type = share.type;
        record.status = TransactionStatus::paid;
        record.amountCents = static_cast<qint64>(cents);
        record.accountId = accountId;
        record.toAccountId = toAccountId;
        record.categoryId = categoryId;
        if (share.onCard) {
            record.cardId = QStringLiteral("card");
        }
        return record;
    }
};

// The sums of the day as the rows are stepped, keyed by the day's bytes and the share's.
class DaySums {
public:
    void add(const RowReader &row, const Share &share, qint64 cents, qint64 created, qint64 rowid)
    {
        _key.clear();
        appendField(_key, row, dateColumn);
        _key.push_back(static_cast<char>(share.type));
        _key.push_back(share.onCard ? '1' : '0');
        appendField(_key, row, share.account);
        appendField(_key, row, share.toAccount);
        appendField(_key, row, share.category);
        const auto [at, fresh] = _byKey.try_emplace(_key, _sums.size());
        if (fresh) {
            _sums.push_back({.share = share, .date = row.text(dateColumn), .accountId = optionalText(row, share.account),
                             .toAccountId = optionalText(row, share.toAccount), .categoryId = optionalText(row, share.category),
                             .dateBytes = std::string(row.utf8(dateColumn)), .created = created, .rowid = rowid});
        }
        Sum &sum = _sums[at->second];
        if (sum.precededBy(created, rowid)) {
            sum.created = created;
            sum.rowid = rowid;
        }
        sum.cents += static_cast<std::uint64_t>(cents);
    }

    // The records in the list's order of their first entries: newest day, newest created, rowid.
    QList<TransactionRecord> records() const
    {
        std::vector<std::uint32_t> order(_sums.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(order.begin(), order.end(), [this](std::uint32_t left, std::uint32_t right) {
            const Sum &a = _sums[left];
            const Sum &b = _sums[right];
            if (a.dateBytes != b.dateBytes) {
                return a.dateBytes > b.dateBytes;
            }
            return std::tie(b.created, a.rowid) < std::tie(a.created, b.rowid);
        });
        QList<TransactionRecord> records;
        records.reserve(static_cast<qsizetype>(order.size()));
        for (const std::uint32_t index : order) {
            records.append(_sums[index].record());
        }
        return records;
    }

private:
    std::string _key;
    std::unordered_map<std::string, std::size_t> _byKey;
    std::vector<Sum> _sums;
};

}  // namespace

SummedEntries readSummedEntries(TransactionContext &tx)
{
    SummedEntries summed;
    DaySums sums;
    qint64 magnitude = 0;
    bool inRange = true;
    const std::vector<SqlValue> args{enumName(TransactionStatus::paid)};
    tx.session().forEachRow(summedRowsQuery(), args, [&](const RowReader &row) {
        if (const qint64 bad = row.integer(badColumn); bad != 0) {
            summed.unreadable.push_back(bad);
            return;
        }
        const TransactionType type = typeOf(row.utf8(typeColumn));
        const bool onCard = type == TransactionType::income && row.integer(onCardColumn) != 0;
        const qint64 cents = row.integer(amountColumn);
        const bool sized = cents != std::numeric_limits<qint64>::min();
        inRange = inRange && sized && !qAddOverflow(magnitude, cents < 0 ? -cents : cents, &magnitude);
        const qint64 created = row.integer(createdColumn);
        const qint64 rowid = row.integer(rowidColumn);
        const auto [first, second] = sharesOf(type, onCard, row.type(accountColumn) != RowReader::Type::null);
        sums.add(row, first, cents, created, rowid);
        if (second) {
            sums.add(row, *second, cents, created, rowid);
        }
    });
    summed.magnitude = inRange ? std::optional(magnitude) : std::nullopt;
    summed.sums = sums.records();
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
