#pragma once

// Accounts, entries, cards and categories of the open profile, and the figures made of them.
// The derived values carry the state of their lists: no figure before every list it needs has
// arrived, and the error of a failed list alongside the figure of its last rows.

#include "app/providers/async_value.h"
#include "app/providers/list_steps.h"
#include "app/providers/provider_container.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/categories_repository.h"
#include "data/repositories/ledger_buckets.h"
#include "data/repositories/transactions_repository.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/entry_buckets.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace vorlek::app {

// Every card's invoices, by card id.
using InvoicesByCard = QHash<QString, QList<InvoiceSummary>>;

extern const Provider<std::shared_ptr<AccountsRepository>> accountsRepoProvider;
extern const Provider<std::shared_ptr<TransactionsRepository>> transactionsRepoProvider;
extern const Provider<std::shared_ptr<CardsRepository>> cardsRepoProvider;
extern const Provider<std::shared_ptr<CategoriesRepository>> categoriesRepoProvider;

extern const Provider<ListValue<Account>> accountsProvider;
// Every live transaction, newest date first, then newest created first.
extern const Provider<ListValue<TransactionRecord>> transactionsProvider;
// The step of the transaction list's latest value: the figures derived from the list update
// themselves from the rows it changed.
extern const Provider<std::shared_ptr<ListFeed<TransactionRecord>>> transactionFeedProvider;
// The live entries summed in buckets, and the pending ones, read together where they are stored:
// what the figures below fold, so that the home screen reads no transaction list.
extern const Provider<AsyncValue<LedgerSummary>> ledgerSummaryProvider;
// The few newest paid entries dated on the key's day (yyyy-MM-dd) or earlier, newest first.
extern const ProviderFamily<ListValue<TransactionRecord>, QString> latestPaidProvider;
inline constexpr qint64 latestPaidCount = 6;
extern const Provider<ListValue<CreditCard>> cardsProvider;
extern const Provider<ListValue<Category>> categoriesProvider;

// Lookups by id over the latest lists; empty before a list arrives.
extern const Provider<QHash<QString, Account>> accountsByIdProvider;
extern const Provider<QHash<QString, CreditCard>> cardsByIdProvider;
extern const Provider<QHash<QString, Category>> categoriesByIdProvider;

// Balances and the current month's spending per category, folded from the buckets (from the
// whole list, in one walk, where sums could reach an end of the 64-bit range).
extern const Provider<AsyncValue<LedgerFigures>> ledgerFiguresProvider;
extern const Provider<AsyncValue<Balances>> balancesProvider;
// The invoices of every card that is not archived, at the time of computing.
extern const Provider<AsyncValue<InvoicesByCard>> invoicesProvider;
extern const Provider<AsyncValue<QList<InvoiceSummary>>> payableInvoicesProvider;

// Every card's invoices in one list: card order, each card's invoices in their order.
QList<InvoiceSummary> allInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards);
// The invoices of every card that still owe something and are neither future nor paid, by due
// date.
QList<InvoiceSummary> payableInvoices(const InvoicesByCard &invoices, const QList<CreditCard> &cards);

}  // namespace vorlek::app
