#include "app/providers/bills_providers.h"

#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_sources.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "core/errors.h"

#include <algorithm>
#include <variant>

namespace vorlek::app {

const Provider<std::shared_ptr<RecurrencesRepository>> recurrencesRepoProvider{
    "recurrencesRepo", [](auto &ref) { return repositoryOver<RecurrencesRepository>(ref.watch(databaseProvider)); }};

const Provider<ListValue<Recurrence>> recurrencesProvider{"recurrences", [](auto &ref) {
    auto repository = ref.watch(recurrencesRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchAll(std::move(onRows), std::move(onError)); });
}};

const Provider<QHash<QString, Recurrence>> recurrencesByIdProvider{
    "recurrencesById", [](auto &ref) { return byId(watchAsync(ref, recurrencesProvider).valueOr()); }};

// Read with the buckets, so that the figures made of both see the same commit.
const Provider<AsyncValue<QList<TransactionRecord>>> pendingProvider{"pending", [](auto &ref) {
    return combineAsync([](const LedgerSummary &summary) { return summary.pending; }, watchAsync(ref, ledgerSummaryProvider));
}};

namespace {

QList<QDate> pendingExpenseDates(const QList<TransactionRecord> &pending)
{
    QList<QDate> dates;
    // The entries come by date: a run of one date is parsed once.
    std::optional<QString> lastText;
    std::optional<QDate> lastDay;
    for (const TransactionRecord &entry : pending) {
        if (entry.type != TransactionType::expense) {
            continue;
        }
        if (!lastText || entry.date != *lastText) {
            lastText = entry.date;
            try {
                lastDay = parseIsoDate(entry.date);
            } catch (const VorlekError &) {
                lastDay.reset();  // a malformed date names no day
            }
        }
        if (lastDay) {
            dates.append(*lastDay);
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

namespace {

// Pending entries are listed by date, earliest first, and within a date in the transaction
// list's order: newest created first (then by rowid, which the records do not carry).
bool pendingBefore(const TransactionRecord &a, const TransactionRecord &b)
{
    return a.date < b.date || (a.date == b.date && a.createdAt > b.createdAt);
}

bool sameListPlace(const TransactionRecord &a, const TransactionRecord &b)
{
    return a.date == b.date && a.createdAt == b.createdAt;
}

}  // namespace

std::optional<QList<TransactionRecord>> patchedPendingTransactions(QList<TransactionRecord> pending,
                                                                   std::span<const TransactionRecord> before,
                                                                   std::span<const TransactionRecord> after)
{
    for (const TransactionRecord &entry : before) {
        if (entry.status != TransactionStatus::pending) {
            continue;
        }
        // The entry's old record tells where it stands; among entries of the same place, its id.
        auto at = std::lower_bound(pending.begin(), pending.end(), entry, pendingBefore);
        while (at != pending.end() && sameListPlace(*at, entry) && at->id != entry.id) {
            ++at;
        }
        if (at == pending.end() || at->id != entry.id) {
            return std::nullopt;
        }
        pending.erase(at);
    }
    for (const TransactionRecord &entry : after) {
        if (entry.status != TransactionStatus::pending) {
            continue;
        }
        const auto at = std::lower_bound(pending.begin(), pending.end(), entry, pendingBefore);
        // Between entries of the same date and creation instant only the rowid decides.
        if (at != pending.end() && sameListPlace(*at, entry)) {
            return std::nullopt;
        }
        pending.insert(at, entry);
    }
    return pending;
}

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
