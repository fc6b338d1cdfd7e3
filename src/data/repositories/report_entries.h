#pragma once

// What the reports read of the entries: the live paid entries summed on the worker as their rows
// are stepped, so that the reports hold a few records a day instead of every entry.

#include "data/database/transaction_context.h"
#include "domain/report_figures.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace vorlek {

// The live paid entries summed per day into records that the report figures fold as they fold
// the entries: purchases and refunds per category, income per account, and each entry's effect on
// its accounts per account (a purchase's as a card payment, a refund's as a transfer into its
// account). Each sum is one paid record whose amount is the sum of its entries.
struct SummedEntries {
    // In the entry list's order (newest date, then newest created, then rowid) of each sum's first
    // entry, so that a walk meets the categories in the order a walk of the entries does.
    QList<TransactionRecord> sums;
    // The sum of the entries' amounts in size; none past the 64-bit range.
    std::optional<qint64> magnitude = 0;
    // Live rows that make no entry, left out (sorted rowids).
    std::vector<qint64> unreadable;
};

SummedEntries readSummedEntries(TransactionContext &tx);

struct ReportLedgerRead {
    std::shared_ptr<const ReportLedger> ledger;
    // Live rows that make no entry, left out (sorted rowids).
    std::vector<qint64> unreadable;
};

// The reports' ledger over the accounts given, built on the worker: from the summed entries, or
// from every live entry where a running sum could reach an end of the 64-bit range, since the
// rules' sums stop there and sums taken in another order would stop elsewhere.
ReportLedgerRead readReportLedger(TransactionContext &tx, const QList<Account> &accounts);

}  // namespace vorlek
