/*
 * Streams accounts, entries, cards and categories out of their repositories and folds them into
 * balances, monthly spending and invoices. The figures normally come from the bucket sums of
 * ledgerSummaryProvider, without touching the transaction list. When foldsExactly turns the
 * buckets down, they come from the full list instead, where a feed records each emission as a step
 * and a memo remembers the step and inputs of the last figure. Comparing the two decides whether
 * that figure is patched or computed afresh. This rests on an order: the step is recorded before
 * the rows are handed on, and the memo after the figure is made.
 */
#include "app/providers/ledger_providers.h"

#include "app/providers/database_provider.h"
#include "app/providers/bills_providers.h"
#include "app/providers/provider_sources.h"

#include <algorithm>

namespace vorlek::app {

// Watching the database means a change of database replaces the repository, and with it the
// queries that the lists below run on it.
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
    // The watch makes the query follow the repository: a new one rebuilds the list provider and
    // starts the query again.
    auto repository = ref.watch(repositoryProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchAll(std::move(onRows), std::move(onError)); });
}

}  // namespace

const Provider<ListValue<Account>> accountsProvider{"accounts", [](auto &ref) { return watchAllOf(ref, accountsRepoProvider); }};
// Lives as long as the transaction list that advances it.
const Provider<std::shared_ptr<ListFeed<TransactionRecord>>> transactionFeedProvider{
    "transactionFeed", [](auto &) { return std::make_shared<ListFeed<TransactionRecord>>(); }};

// The largest list: its watch patches in place, so the provider lets go of its copy first. Each
// list's step is recorded before the list is handed on, so the figures that rebuild on it find
// its changes.
const Provider<ListValue<TransactionRecord>> transactionsProvider{"transactions", [](auto &ref) {
    auto repository = ref.watch(transactionsRepoProvider);
    // Watched to keep the feed alive as long as this list, and captured by the row callback below,
    // which advances it.
    auto feed = ref.watch(transactionFeedProvider);
    return streamInto(ref, [repository, feed](auto onRows, auto onError, auto onRelease) {
        return repository->watchAllChanges(
            [feed, onRows = std::move(onRows)](const QList<TransactionRecord> &rows, const ListChanges<TransactionRecord> &changes) {
                // Handing on the rows makes the figures rebuild and read the feed. Were the step
                // recorded afterwards, they would find the step they already know, take it as no
                // change and keep stale figures.
                feed->advance(changes);
                onRows(rows);
            },
            std::move(onError), std::move(onRelease));
    });
}};
// Over a container given lists instead of an open profile (a screen built on its own), the
// summary is made from the transaction list.
const Provider<AsyncValue<LedgerSummary>> ledgerSummaryProvider{"ledgerSummary", [](auto &ref) {
    std::shared_ptr<AppDatabase> database;
    // The database provider throws when no profile is open; that is what selects the list as the
    // source.
    try {
        database = ref.watch(databaseProvider);
    } catch (...) {
        return combineAsync(
            [](const QList<TransactionRecord> &transactions) {
                // Buckets and pending entries come from the same list value, so the two halves of
                // the summary agree.
                return LedgerSummary{.buckets = entryBuckets(transactions), .pending = pendingTransactions(transactions)};
            },
            watchAsync(ref, transactionsProvider));
    }
    return streamInto(ref, [database](auto onBuckets, auto onError, auto onRelease) {
        return LedgerBucketsWatch::start(*database, std::move(onBuckets), std::move(onError), std::move(onRelease));
    });
}};

// Each last day is a key with its own query, limited to latestPaidCount rows, so asking for
// another day starts another watch.
const ProviderFamily<ListValue<TransactionRecord>, QString> latestPaidProvider{
    "latestPaid", [](Ref<ListValue<TransactionRecord>> &ref, const QString &lastDay) {
        auto repository = ref.watch(transactionsRepoProvider);
        return streamInto(ref, [repository, lastDay](auto onRows, auto onError) {
            return repository->watchLatestPaid(lastDay, latestPaidCount, std::move(onRows), std::move(onError));
        });
    }};

const Provider<ListValue<CreditCard>> cardsProvider{"cards", [](auto &ref) { return watchAllOf(ref, cardsRepoProvider); }};
const Provider<ListValue<Category>> categoriesProvider{"categories", [](auto &ref) { return watchAllOf(ref, categoriesRepoProvider); }};

// The three lookups are rebuilt whole with each new list.
const Provider<QHash<QString, Account>> accountsByIdProvider{
    "accountsById", [](auto &ref) { return byId(watchAsync(ref, accountsProvider).valueOr()); }};
const Provider<QHash<QString, CreditCard>> cardsByIdProvider{
    "cardsById", [](auto &ref) { return byId(watchAsync(ref, cardsProvider).valueOr()); }};
const Provider<QHash<QString, Category>> categoriesByIdProvider{
    "categoriesById", [](auto &ref) { return byId(watchAsync(ref, categoriesProvider).valueOr()); }};

namespace {

// What the ledger figures depend on besides the entries. Equality compares every account and the
// day, so an edited account or a new day rules out patching; spending of the current month could
// not be carried over to another month.
struct LedgerInputs {
    QList<Account> accounts;
    QDate day;
    friend bool operator==(const LedgerInputs &, const LedgerInputs &) = default;
};
using LedgerMemo = StepMemo<TransactionRecord, LedgerInputs>;
// The memo has a provider of its own so that it survives the rebuilds of the figures, which is
// when it is needed.
const Provider<std::shared_ptr<LedgerMemo>> ledgerMemoProvider{"ledgerMemo", [](auto &) { return std::make_shared<LedgerMemo>(); }};

// The same for invoices, which depend on the cards and the day but not on the accounts.
struct InvoiceInputs {
    QList<CreditCard> cards;
    QDate day;
    friend bool operator==(const InvoiceInputs &, const InvoiceInputs &) = default;
};
using InvoiceMemo = StepMemo<TransactionRecord, InvoiceInputs>;
const Provider<std::shared_ptr<InvoiceMemo>> invoiceMemoProvider{"invoiceMemo", [](auto &) { return std::make_shared<InvoiceMemo>(); }};

// Balances and budgets read the same rows: one walk gives both. After an edit of a few rows the
// figures move by those rows alone.
AsyncValue<LedgerFigures> ledgerFiguresOfList(Ref<AsyncValue<LedgerFigures>> &ref)
{
    // The reference stays valid because watching the memo's provider keeps the memo alive.
    LedgerMemo &memo = *ref.watch(ledgerMemoProvider);
    // The value from before this build, which a patch starts from; it is empty on the first build.
    const auto &previous = ref.state();
    return combineAsync(
        [&ref, &memo, &previous](const QList<Account> &accounts, const QList<TransactionRecord> &transactions) {
            LedgerInputs inputs{accounts, today(ref)};
            const auto &step = ref.read(transactionFeedProvider)->latest;
            // Null means compute afresh, while empty changes mean the entries are the same. With
            // the memo at step 1 and the feed at step 3, step 3 follows step 2 and not step 1, so
            // the result is null and the missed rows are not lost.
            const auto *changes = changesSince(memo, step, inputs, previous);
            std::optional<LedgerFigures> figures;
            if (changes) {
                // Takes out the rows as they were before and adds them as they are after. It may
                // still give no result, so the full walk below must stay reachable.
                figures = patchedLedgerFigures(*previous->latest(), accounts, transactions, changes->before, changes->after, inputs.day);
            }
            if (!figures) {
                figures = ledgerFigures(accounts, transactions, inputs.day);
            }
            // Set last and together with the figure it describes: a memo naming another step than
            // the figure's would make the next patch count rows twice or miss them. The inputs are
            // moved from here on.
            memo = {step, std::move(inputs)};
            return std::move(*figures);
        },
        watchAsync(ref, accountsProvider), watchAsync(ref, transactionsProvider));
}

// The invoices hold figures, never the watched list, which its watch then could not patch
// without copying every row. After an edit of a few rows only their invoices' figures move.
AsyncValue<InvoicesByCard> invoicesOfList(Ref<AsyncValue<InvoicesByCard>> &ref)
{
    // Follows the same course as ledgerFiguresOfList, with a memo of its own because the two
    // figures are rebuilt separately.
    InvoiceMemo &memo = *ref.watch(invoiceMemoProvider);
    const auto &previous = ref.state();
    return combineAsync(
        [&ref, &memo, &previous](const QList<CreditCard> &cards, const QList<TransactionRecord> &transactions) {
            InvoiceInputs inputs{cards, today(ref)};
            const auto &step = ref.read(transactionFeedProvider)->latest;
            std::optional<InvoicesByCard> invoices;
            // The other inputs must match too: with a changed card or day the old invoices are no
            // base for a patch, even when no entry changed.
            if (const auto *changes = changesSince(memo, step, inputs, previous)) {
                // Works from the previous invoices and the changed rows and is not given the
                // transaction list.
                invoices = patchedInvoicesOfCards(cards, inputs.day, *previous->latest(), changes->before, changes->after);
            }
            // Reached with nothing to patch from or when the patch gave no result; the whole list
            // is walked.
            if (!invoices) {
                invoices = invoicesOfCards(cards, transactions, inputs.day);
            }
            memo = {step, std::move(inputs)};
            return std::move(*invoices);
        },
        watchAsync(ref, cardsProvider), watchAsync(ref, transactionsProvider));
}

// Whether the buckets have arrived and cannot stand for the entries (foldsExactly).
bool bucketsFallShort(const AsyncValue<LedgerSummary> &summary, const QList<Account> &accounts)
{
    // A summary that has not arrived gives false, so the caller keeps waiting on the buckets
    // instead of starting to watch the full list.
    return summary.hasValue() && !foldsExactly(accounts, summary.latest()->buckets);
}

}  // namespace

const Provider<AsyncValue<LedgerFigures>> ledgerFiguresProvider{"ledgerFigures", [](auto &ref) {
    const auto accounts = watchAsync(ref, accountsProvider);
    const auto summary = watchAsync(ref, ledgerSummaryProvider);
    // Both must have arrived before the buckets can be judged, since the accounts take part in the
    // check. Only this branch makes the figures depend on the transaction list.
    if (accounts.hasValue() && bucketsFallShort(summary, *accounts.latest())) {
        return ledgerFiguresOfList(ref);
    }
    return combineAsync(
        [&ref](const QList<Account> &accountList, const LedgerSummary &sums) { return ledgerFigures(accountList, sums.buckets, today(ref)); },
        accounts, summary);
}};

// Picks the balances out of the shared figures, so that watching balances and budgets together
// does not fold the ledger twice.
const Provider<AsyncValue<Balances>> balancesProvider{"balances", [](auto &ref) {
    return combineAsync([](const LedgerFigures &figures) { return figures.balances; }, ref.watch(ledgerFiguresProvider));
}};

const Provider<AsyncValue<InvoicesByCard>> invoicesProvider{"invoices", [](auto &ref) {
    const auto summary = watchAsync(ref, ledgerSummaryProvider);
    // Invoices do not use the accounts, so the buckets are judged against an empty account list
    // and there is no wait for the accounts.
    if (bucketsFallShort(summary, {})) {
        return invoicesOfList(ref);
    }
    return combineAsync(
        [&ref](const QList<CreditCard> &cards, const LedgerSummary &sums) { return invoicesOfCards(cards, sums.buckets, today(ref)); },
        watchAsync(ref, cardsProvider), summary);
}};

// The cards are needed besides the invoices because they give the order in which invoices are
// gathered before sorting.
const Provider<AsyncValue<QList<InvoiceSummary>>> payableInvoicesProvider{"payableInvoices", [](auto &ref) {
    return combineAsync(payableInvoices, ref.watch(invoicesProvider), watchAsync(ref, cardsProvider));
}};

QList<InvoiceSummary> allInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> all;
    for (const CreditCard &card : cards) {
        // A card without invoices in the hash adds an empty list; invoices of a card missing from
        // the list are left out.
        all.append(invoices.value(card.id));
    }
    return all;
}

QList<InvoiceSummary> payableInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> payable;
    for (const InvoiceSummary &invoice : allInvoices(invoices, cards)) {
        // Zero and negative remainders both drop out: an invoice of 100 cents paid with 120 leaves
        // -20 and is not payable.
        if (invoice.remainingCents() > 0 && invoice.status != InvoiceStatus::future && invoice.status != InvoiceStatus::paid) {
            payable.append(invoice);
        }
    }
    // Stable, so invoices due on the same day stay in card order.
    std::stable_sort(payable.begin(), payable.end(),
                     [](const InvoiceSummary &a, const InvoiceSummary &b) { return a.dueDate < b.dueDate; });
    return payable;
}

}  // namespace vorlek::app
