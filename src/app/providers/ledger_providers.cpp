#include "app/providers/ledger_providers.h"

#include "app/providers/database_provider.h"
#include "app/providers/provider_sources.h"

#include <algorithm>

namespace vorlek::app {

const Provider<std::shared_ptr<AccountsRepository>> accountsRepoProvider{
    "accountsRepo", [](auto &ref) { return repositoryOver<AccountsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<TransactionsRepository>> transactionsRepoProvider{
    "transactionsRepo", [](auto &ref) { return repositoryOver<TransactionsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<CardsRepository>> cardsRepoProvider{
    "cardsRepo", [](auto &ref) { return repositoryOver<CardsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<CategoriesRepository>> categoriesRepoProvider{
    "categoriesRepo", [](auto &ref) { return repositoryOver<CategoriesRepository>(ref.watch(databaseProvider)); }};

namespace {

// The watched list of `watchAll` of the repository the provider gives.
template<typename Record, typename RepositoryProvider>
ListValue<Record> watchAllOf(Ref<ListValue<Record>> &ref, const RepositoryProvider &repositoryProvider)
{
    auto repository = ref.watch(repositoryProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchAll(std::move(onRows), std::move(onError)); });
}

}  // namespace

const Provider<ListValue<Account>> accountsProvider{"accounts", [](auto &ref) { return watchAllOf(ref, accountsRepoProvider); }};
// The largest list: its watch patches in place, so the provider lets go of its copy first.
const Provider<ListValue<TransactionRecord>> transactionsProvider{"transactions", [](auto &ref) {
    auto repository = ref.watch(transactionsRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError, auto onRelease) {
        return repository->watchAll(std::move(onRows), std::move(onError), std::move(onRelease));
    });
}};
const Provider<ListValue<CreditCard>> cardsProvider{"cards", [](auto &ref) { return watchAllOf(ref, cardsRepoProvider); }};
const Provider<ListValue<Category>> categoriesProvider{"categories", [](auto &ref) { return watchAllOf(ref, categoriesRepoProvider); }};

const Provider<QHash<QString, Account>> accountsByIdProvider{
    "accountsById", [](auto &ref) { return byId(watchAsync(ref, accountsProvider).valueOr()); }};
const Provider<QHash<QString, CreditCard>> cardsByIdProvider{
    "cardsById", [](auto &ref) { return byId(watchAsync(ref, cardsProvider).valueOr()); }};
const Provider<QHash<QString, Category>> categoriesByIdProvider{
    "categoriesById", [](auto &ref) { return byId(watchAsync(ref, categoriesProvider).valueOr()); }};

// Balances and budgets read the same rows: one walk gives both.
const Provider<AsyncValue<LedgerFigures>> ledgerFiguresProvider{"ledgerFigures", [](auto &ref) {
    return combineAsync(
        [&ref](const QList<Account> &accounts, const QList<TransactionRecord> &transactions) {
            return ledgerFigures(accounts, transactions, today(ref));
        },
        watchAsync(ref, accountsProvider), watchAsync(ref, transactionsProvider));
}};

const Provider<AsyncValue<Balances>> balancesProvider{"balances", [](auto &ref) {
    return combineAsync([](const LedgerFigures &figures) { return figures.balances; }, ref.watch(ledgerFiguresProvider));
}};

// The invoices keep copies of their own entries, never the watched list, which its watch then
// could not patch without copying every row; the copies of invoices an edit left alone are the
// previous ones.
const Provider<AsyncValue<InvoicesByCard>> invoicesProvider{"invoices", [](auto &ref) {
    const auto &previous = ref.state();
    return combineAsync(
        [&ref, &previous](const QList<CreditCard> &cards, const QList<TransactionRecord> &transactions) {
            static const InvoicesByCard none;
            const InvoicesByCard *before = previous && previous->latest() ? &*previous->latest() : &none;
            return invoicesOfCards(cards, transactions, today(ref), *before);
        },
        watchAsync(ref, cardsProvider), watchAsync(ref, transactionsProvider));
}};

const Provider<AsyncValue<QList<InvoiceSummary>>> payableInvoicesProvider{"payableInvoices", [](auto &ref) {
    return combineAsync(payableInvoices, ref.watch(invoicesProvider), watchAsync(ref, cardsProvider));
}};

QList<InvoiceSummary> allInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> all;
    for (const CreditCard &card : cards) {
        all.append(invoices.value(card.id));
    }
    return all;
}

QList<InvoiceSummary> payableInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> payable;
    for (const InvoiceSummary &invoice : allInvoices(invoices, cards)) {
        if (invoice.remainingCents() > 0 && invoice.status != InvoiceStatus::future && invoice.status != InvoiceStatus::paid) {
            payable.append(invoice);
        }
    }
    std::stable_sort(payable.begin(), payable.end(),
                     [](const InvoiceSummary &a, const InvoiceSummary &b) { return a.dueDate < b.dueDate; });
    return payable;
}

}  // namespace vorlek::app
