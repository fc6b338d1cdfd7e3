// The rows of the transactions screen from the providers' lists at 100,000 entries: the entries of
// the month shown (or of every date) picked out by the filter and the search, their money in and
// out, and their day-grouped rows. Applying the rows to the painted list is measured by
// bench_list_view.
#include "features/transactions/transaction_tile.h"
#include "features/transactions/transactions_view.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace vorlek;
using namespace vorlek::features;

constexpr int entryCount = 100'000;
constexpr int entriesPerDay = 30;
const QDate newest(2025, 6, 30);

// Newest date first, as the entries provider gives them: 30 a day, about nine years of them,
// with every seventh an income, every eleventh a transfer and every thirteenth pending.
QList<TransactionRecord> sampleEntries()
{
    QList<TransactionRecord> entries;
    entries.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t%1").arg(i);
        entry.date = newest.addDays(-(i / entriesPerDay)).toString(Qt::ISODate);
        entry.type = i % 11 == 0 ? TransactionType::transfer : i % 7 == 0 ? TransactionType::income : TransactionType::expense;
        entry.status = i % 13 == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        entry.amountCents = 1000 + i % 9000;
        entry.description = QStringLiteral("Supermercado %1").arg(i % 500);
        entry.accountId = QStringLiteral("a%1").arg(i % 4);
        if (entry.type == TransactionType::transfer) {
            entry.toAccountId = QStringLiteral("a%1").arg((i + 1) % 4);
        } else {
            entry.categoryId = QStringLiteral("c%1").arg(i % 12);
        }
        entries.append(entry);
    }
    return entries;
}

TransactionLookups sampleLookups()
{
    TransactionLookups lookups;
    for (int i = 0; i < 12; ++i) {
        Category category;
        category.id = QStringLiteral("c%1").arg(i);
        category.name = QStringLiteral("Categoria %1").arg(i);
        category.icon = QStringLiteral("food");
        lookups.categories.insert(category.id, category);
    }
    for (int i = 0; i < 4; ++i) {
        Account account;
        account.id = QStringLiteral("a%1").arg(i);
        account.name = QStringLiteral("Conta %1").arg(i);
        lookups.accounts.insert(account.id, account);
    }
    return lookups;
}

// Arguments: all periods (0 or 1); the search: none (0), one word (1), words with a blank (2).
void BM_TransactionsPageRows(benchmark::State &state)
{
    const QList<TransactionRecord> entries = sampleEntries();
    const TransactionLookups lookups = sampleLookups();
    TransactionFilter filter;
    filter.allPeriods = state.range(0) == 1;
    const QString search = state.range(1) == 1 ? QStringLiteral("49") : state.range(1) == 2 ? QStringLiteral("mercado 49") : QString();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<TransactionRecord> listed = listedEntries(entries, filter, QDate(2025, 6, 1), search, lookups);
        benchmark::DoNotOptimize(listedSummary(listed));
        const ui::ListRows grouped = groupedTransactions(listed, lookups, filter.accountId, newest);
        rows = grouped.size();
        benchmark::DoNotOptimize(grouped);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(std::string(filter.allPeriods ? "all periods" : "one month") + (search.isEmpty() ? "" : ", searched"));
}
BENCHMARK(BM_TransactionsPageRows)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({1, 2})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
