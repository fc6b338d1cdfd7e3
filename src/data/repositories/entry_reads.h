#pragma once

// Reads of the entries for a screen that needs them once, at a moment, rather than watched: the
// spreadsheet's rows, the reports' ledger, one entry to show. Each is one job on the worker.

#include "data/database/app_database.h"
#include "data/repositories/report_entries.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace vorlek {

// Every live entry in the list's order (newest date first, then newest created, then rowid).
struct LiveEntries {
    QList<TransactionRecord> entries;
    // Live rows that make no entry, left out.
    qsizetype unreadable = 0;
};

class EntryReads {
public:
    explicit EntryReads(AppDatabase &db) : _db(db) {}

    QCoro::Task<LiveEntries> liveEntries() const;
    // The first live entry of the list of that type; off a card only when `offCardOnly`.
    QCoro::Task<std::optional<TransactionRecord>> firstLiveEntry(TransactionType type, bool offCardOnly) const;
    // readReportLedger over the accounts given.
    QCoro::Task<ReportLedgerRead> reportLedger(QList<Account> accounts) const;

private:
    AppDatabase &_db;
};

}  // namespace vorlek
