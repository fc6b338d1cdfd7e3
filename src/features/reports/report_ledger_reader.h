#pragma once

#include "domain/records.h"
#include "domain/report_figures.h"

#include <QList>

#include <exception>
#include <functional>
#include <memory>

namespace vorlek {
class AppDatabase;
}

namespace vorlek::features {

// The reports' ledger of the open profile, read on the database's worker (EntryReads), so the
// interface thread neither reads nor holds the entries. A request for another database, revision
// of the entries or list of accounts reads again; a read that a newer request overtook is dropped
// when it lands. The live rows the last read left out are noted as unreadable while it lives.
class ReportLedgerReader {
public:
    // `onRead` is called on the interface thread when a read lands or fails.
    explicit ReportLedgerReader(std::function<void()> onRead);
    ~ReportLedgerReader();
    ReportLedgerReader(const ReportLedgerReader &) = delete;
    ReportLedgerReader &operator=(const ReportLedgerReader &) = delete;

    void request(const std::shared_ptr<AppDatabase> &database, quint64 entriesRevision, const QList<Account> &accounts);
    // Reads again at the next request, whatever it asks for ("Tentar novamente").
    void forget();

    // The latest ledger read; none before the first.
    const std::shared_ptr<const ReportLedger> &ledger() const;
    // The failure of the latest read that landed, none once one succeeds.
    std::exception_ptr failure() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace vorlek::features
