#include "app/providers/bills_providers.h"

#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_sources.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "core/errors.h"

#include <algorithm>

namespace vorlek::app {

const Provider<std::shared_ptr<RecurrencesRepository>> recurrencesRepoProvider{
    "recurrencesRepo", [](auto &ref) { return repositoryOver<RecurrencesRepository>(ref.watch(databaseProvider)); }};

const Provider<ListValue<Recurrence>> recurrencesProvider{"recurrences", [](auto &ref) {
    auto repository = ref.watch(recurrencesRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchAll(std::move(onRows), std::move(onError)); });
}};

const Provider<QHash<QString, Recurrence>> recurrencesByIdProvider{
    "recurrencesById", [](auto &ref) { return byId(watchAsync(ref, recurrencesProvider).valueOr()); }};

// An edit that leaves the pending entries alone gives back the previous list, not a copy.
const Provider<AsyncValue<QList<TransactionRecord>>> pendingProvider{"pending", [](auto &ref) {
    const auto &previous = ref.state();
    return combineAsync(
        [&previous](const QList<TransactionRecord> &transactions) {
            static const QList<TransactionRecord> none;
            return pendingTransactions(transactions, previous && previous->latest() ? *previous->latest() : none);
        },
        watchAsync(ref, transactionsProvider));
}};

namespace {

QList<QDate> pendingExpenseDates(const QList<TransactionRecord> &pending)
{
    QList<QDate> dates;
    for (const TransactionRecord &entry : pending) {
        if (entry.type == TransactionType::expense) {
            try {
                dates.append(parseIsoDate(entry.date));
            } catch (const VorlekError &) {
                // a malformed date names no day
            }
        }
    }
    return dates;
}

}  // namespace

const Provider<AsyncValue<QList<QDate>>> dueDatesProvider{"dueDates", [](auto &ref) {
    const auto preferences = watchAsync(ref, preferencesProvider);
    const auto &pending = ref.watch(pendingProvider);
    const bool cardsOn = preferences.hasValue() && preferences.latest()->has(AppModule::cards);
    if (!cardsOn) {
        // The invoices are not watched while nothing here needs them.
        return combineAsync([](const AppPreferences &, const QList<TransactionRecord> &entries) { return pendingExpenseDates(entries); },
                            preferences, pending);
    }
    return combineAsync(
        [](const AppPreferences &, const QList<TransactionRecord> &entries, const InvoicesByCard &invoices, const QList<CreditCard> &cards) {
            QList<QDate> dates = pendingExpenseDates(entries);
            for (const InvoiceSummary &invoice : allInvoices(invoices, cards)) {
                if (invoice.remainingCents() >= 1 && invoice.status != InvoiceStatus::paid) {
                    dates.append(invoice.dueDate);
                }
            }
            return dates;
        },
        preferences, pending, ref.watch(invoicesProvider), watchAsync(ref, cardsProvider));
}};

QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions)
{
    return pendingTransactions(transactions, {});
}

QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions,
                                             const QList<TransactionRecord> &previous)
{
    // Positions are sorted, not records: a record is large to move.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        if (transactions.at(i).status == TransactionStatus::pending) {
            order.append(i);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&transactions](qsizetype a, qsizetype b) { return transactions.at(a).date < transactions.at(b).date; });
    const bool unchanged = previous.size() == order.size()
        && std::equal(order.cbegin(), order.cend(), previous.cbegin(),
                      [&transactions](qsizetype index, const TransactionRecord &before) { return transactions.at(index) == before; });
    if (unchanged) {
        return previous;
    }
    QList<TransactionRecord> pending;
    pending.reserve(order.size());
    for (const qsizetype index : order) {
        pending.append(transactions.at(index));
    }
    return pending;
}

}  // namespace vorlek::app
