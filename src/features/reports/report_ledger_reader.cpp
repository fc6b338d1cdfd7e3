/*
 * Reads the report ledger in a detached coroutine and keeps the outcome in a State that the reader
 * and its running reads share, so a read that lands after the reader is gone can still look at it.
 * Each accepted request takes a new generation number, and only the read carrying the current
 * number may store its result and call back. A failed read stores its error but leaves the
 * previous ledger in place.
 */
#include "features/reports/report_ledger_reader.h"

#include "data/database/app_database.h"
#include "data/repositories/entry_reads.h"
#include "shared/ui/detached_task.h"

#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

namespace vorlek::features {

namespace {

// What the latest request asked for.
struct Request {
    // Only compared, to notice a change of database; the read itself holds a shared pointer.
    const AppDatabase *database = nullptr;
    quint64 revision = 0;
    QList<Account> accounts;

    friend bool operator==(const Request &, const Request &) = default;
};

}  // namespace

struct ReportLedgerReader::State {
    std::function<void()> onRead;
    bool alive = true;
    std::optional<Request> requested;
    quint64 generation = 0;
    std::shared_ptr<const ReportLedger> ledger;
    std::exception_ptr failure;
    QPointer<AppDatabase> notedIn;
    std::vector<qint64> noted;

    // Only a change is told: every notice re-renders whatever shows the count.
    void noteUnreadable(AppDatabase *database, std::vector<qint64> rowids)
    {
        if (notedIn != database && notedIn && !noted.empty()) {
            // Withdraws the rows noted in the previous database before moving to another, so its
            // count does not keep them.
            notedIn->noteUnreadableRows(this, "transactions", {});
            noted.clear();
        }
        notedIn = database;
        if (rowids != noted && database != nullptr) {
            database->noteUnreadableRows(this, "transactions", rowids);
            noted = std::move(rowids);
        }
    }
};

namespace {

// The parameters are taken by value because the coroutine outlives the call that started it; its
// copies keep the state and the database alive across the await.
QCoro::Task<void> readLedger(std::shared_ptr<ReportLedgerReader::State> state, std::shared_ptr<AppDatabase> database,
                             QList<Account> accounts, quint64 generation)
{
    std::optional<ReportLedgerRead> read;
    std::exception_ptr failure;
    try {
        read = co_await EntryReads(*database).reportLedger(std::move(accounts));
    } catch (...) {
        // The error is kept instead of thrown on, so a failed read passes the same overtaken check
        // as a successful one.
        failure = std::current_exception();
    }
    if (!state->alive || generation != state->generation) {
        co_return;  // overtaken by a newer request, or the page is gone
    }
    if (read) {
        state->ledger = std::move(read->ledger);
        state->failure = nullptr;
        state->noteUnreadable(database.get(), std::move(read->unreadable));
    } else {
        state->failure = failure;
    }
    if (state->onRead) {
        state->onRead();
    }
}

}  // namespace

ReportLedgerReader::ReportLedgerReader(std::function<void()> onRead) : _state(std::make_shared<State>())
{
    _state->onRead = std::move(onRead);
}

// Reads still running hold the state, so it is marked dead here and its callback dropped; the rows
// noted as unreadable are withdrawn too.
ReportLedgerReader::~ReportLedgerReader()
{
    _state->alive = false;
    _state->onRead = {};
    _state->noteUnreadable(nullptr, {});
}

void ReportLedgerReader::request(const std::shared_ptr<AppDatabase> &database, quint64 entriesRevision,
                                 const QList<Account> &accounts)
{
    Request request{.database = database.get(), .revision = entriesRevision, .accounts = accounts};
    // An unchanged request starts nothing, even if its read failed; forget() lifts that.
    if (_state->requested == request || !database) {
        return;
    }
    _state->requested = std::move(request);
    // If read 1 is still running when this makes the generation 2, read 1 finds 1 != 2 on landing
    // and is dropped.
    const quint64 generation = ++_state->generation;
    ui::startDetached(readLedger(_state, database, accounts, generation), "report ledger");
}

void ReportLedgerReader::forget()
{
    // Clears only the remembered request: the last ledger and failure stay until another read
    // lands.
    _state->requested.reset();
}

const std::shared_ptr<const ReportLedger> &ReportLedgerReader::ledger() const
{
    return _state->ledger;
}

std::exception_ptr ReportLedgerReader::failure() const
{
    return _state->failure;
}

}  // namespace vorlek::features
