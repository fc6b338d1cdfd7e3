/*
 * Runs one-off queries over the live entries, each in a transaction of its own; the full list and
 * the single-entry read share one ordering, so the entry found is the one the list would show
 * first.
 */
#include "data/repositories/entry_reads.h"

#include "data/database/stamp_order.h"
#include "domain/enums.h"

#include <iterator>
#include <utility>

namespace vorlek {

namespace {

QString listOrder()
{
    // The rowid settles ties, so entries with equal date and creation instant keep one fixed
    // sequence.
    return QStringLiteral("date DESC, ") + byInstantDescending("created_at") + QStringLiteral(", rowid");
}

}  // namespace

QCoro::Task<LiveEntries> EntryReads::liveEntries() const
{
    return _db.transaction([](TransactionContext &tx) {
        std::vector<TransactionRecord> rows =
            tx.select<TransactionRecord>(Query{.where = QStringLiteral("deleted_at IS NULL"), .args = {}, .orderBy = listOrder()});
        // Counted after the select, which has by then met the rows it could not turn into records.
        return LiveEntries{.entries = QList<TransactionRecord>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())),
                           .unreadable = static_cast<qsizetype>(tx.unreadableRows().size())};
    });
}

QCoro::Task<std::optional<TransactionRecord>> EntryReads::firstLiveEntry(TransactionType type, bool offCardOnly) const
{
    QString where = QStringLiteral("deleted_at IS NULL AND type = ?");
    // This adds no placeholder, so the type stays the only bound value.
    if (offCardOnly) {
        where += QStringLiteral(" AND card_id IS NULL");
    }
    return _db.transaction([query = Query{.where = std::move(where), .args = {enumName(type)}, .orderBy = listOrder(), .limit = 1}](
                               TransactionContext &tx) -> std::optional<TransactionRecord> {
        std::vector<TransactionRecord> rows = tx.select<TransactionRecord>(query);
        return rows.empty() ? std::nullopt : std::optional(std::move(rows.front()));
    });
}

QCoro::Task<ReportLedgerRead> EntryReads::reportLedger(QList<Account> accounts) const
{
    // The job owns the list, since it may run after this call has returned.
    return _db.transaction([accounts = std::move(accounts)](TransactionContext &tx) { return readReportLedger(tx, accounts); });
}

}  // namespace vorlek
