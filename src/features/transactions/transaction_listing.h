#pragma once

#include "domain/balances.h"
#include "features/transactions/entry_rows.h"
#include "features/transactions/transactions_view.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vorlek::features {

// What the transactions screen lists, as immutable copies a worker may read while the interface
// thread goes on: the providers' lists are implicitly shared and only read here.
struct ListingRequest {
    QList<TransactionRecord> entries;
    TransactionFilter filter;
    QDate month;
    QString search;
    TransactionLookups lookups;
    QDate today;
};

// The screen's list and sums: what `listedEntries`, `listedSummary` and `groupedTransactions`
// give, with the rows built only when shown, and how they follow the rows shown before.
struct TransactionListing {
    std::shared_ptr<const EntryRows> rows;
    PeriodSummary summary;
    // From `basis`, the rows on show when the listing was asked for.
    ui::RowSourceChange change;
    std::weak_ptr<const ui::RowSource> basis;
};

// Works the listing out against `shown`, the rows on screen when it was asked for. Pure, and
// meant for a worker: it gives up (none) as soon as `isStale` says a newer listing was asked for.
std::optional<TransactionListing> listTransactions(const ListingRequest &request, const std::shared_ptr<const ui::RowSource> &shown,
                                                   const std::function<bool()> &isStale = {});

// Lists on a worker, one request after another: a request made while another runs makes that
// one stale, and a stale listing is dropped when it ends, never shown. `listed` always comes
// from the event loop, never from within `request`.
class TransactionLister : public QObject {
    Q_OBJECT

public:
    explicit TransactionLister(QObject *parent = nullptr);
    ~TransactionLister() override;

    // Starts listing `request` against `shown`, the rows on screen. The lister keeps neither: a
    // list it held would be copied whole by the next patch of the profile's list.
    void request(ListingRequest request, std::shared_ptr<const ui::RowSource> shown);
    // A listing asked for and not yet delivered.
    bool isBusy() const { return _busy; }

signals:
    void listed(const TransactionListing &listing);

private:
    void deliver(quint64 generation, std::optional<TransactionListing> listing);

    quint64 _generation = 0;
    // The generation a worker's listing must still have to be delivered: shared with the workers.
    std::shared_ptr<std::atomic<quint64>> _latest;
    bool _busy = false;
};

}  // namespace vorlek::features
