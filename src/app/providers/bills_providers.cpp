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

const Provider<AsyncValue<QList<TransactionRecord>>> pendingProvider{
    "pending", [](auto &ref) { return combineAsync(pendingTransactions, watchAsync(ref, transactionsProvider)); }};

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
    QList<TransactionRecord> pending;
    for (const TransactionRecord &entry : transactions) {
        if (entry.status == TransactionStatus::pending) {
            pending.append(entry);
        }
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date < b.date; });
    return pending;
}

}  // namespace vorlek::app
