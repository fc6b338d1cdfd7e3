// The rows of an account's detail page from the providers' lists at 100,000 entries: the
// account's own entries picked out and grouped by day, for an account holding one month of them
// and for an account holding all of them. Applying the rows to the painted list is measured by
// bench_list_view.
#include "features/accounts/account_view.h"
#include "features/transactions/transaction_tile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace vorlek;
using namespace vorlek::features;

constexpr int entryCount = 100'000;
constexpr int entriesPerDay = 30;

// Newest date first, as the entries provider gives them; "busy" holds every entry, "monthly" those
// of June 2025 only (the other entries belong to "other").
QList<TransactionRecord> sampleEntries(bool allOnOneAccount)
{
    QList<TransactionRecord> entries;
    entries.reserve(entryCount);
    const QDate newest(2025, 6, 30);
    for (int i = 0; i < entryCount; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t%1").arg(i);
        const QDate day = newest.addDays(-(i / entriesPerDay));
        entry.date = day.toString(Qt::ISODate);
        entry.type = i % 7 == 0 ? TransactionType::income : TransactionType::expense;
        entry.amountCents = 1000 + i % 9000;
        entry.description = QStringLiteral("Supermercado %1").arg(i);
        entry.categoryId = QStringLiteral("c%1").arg(i % 12);
        const bool mine = allOnOneAccount || (day.year() == 2025 && day.month() == 6);
        entry.accountId = mine ? QStringLiteral("busy") : QStringLiteral("other");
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
    for (const char *id : {"busy", "other"}) {
        Account account;
        account.id = QString::fromLatin1(id);
        account.name = account.id;
        lookups.accounts.insert(account.id, account);
    }
    return lookups;
}

void BM_AccountDetailRows(benchmark::State &state)
{
    const bool all = state.range(0) == 1;
    const QList<TransactionRecord> entries = sampleEntries(all);
    const TransactionLookups lookups = sampleLookups();
    const QString id = QStringLiteral("busy");
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto mine = accountEntries(entries, id);
        const auto grouped = groupedTransactions(mine, lookups, id, QDate(2025, 6, 30));
        rows = grouped.size();
        benchmark::DoNotOptimize(grouped);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(all ? "all periods" : "one month");
}
BENCHMARK(BM_AccountDetailRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
