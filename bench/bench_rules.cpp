// Cost of the finance rules on the UI thread: every derived figure of a large profile, and the
// invoices of one heavily used card. Data are generated in memory, seed-deterministic.
#include "core/dates.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"
#include "domain/report_figures.h"
#include "features/reports/reports_view_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace vorlek {
namespace {

const QDate today(2026, 12, 16);

struct Profile {
    QList<Account> accounts;
    QList<CreditCard> cards;
    QList<TransactionRecord> transactions;
    QList<Budget> budgets;
    QList<Goal> goals;
    QList<GoalEntry> entries;
};

QString idOf(const char *prefix, qsizetype n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Rows read from the database hold a text buffer of their own per field, scattered over the
// heap: reading them is most of the rules' cost. With `shared`, equal texts share one buffer,
// as a row mapper that interned repeated texts (ids, dates, invoice keys) would give.
class Texts {
public:
    explicit Texts(bool shared) : _shared(shared) {}

    QString operator()(const QString &text)
    {
        if (!_shared) {
            return QString(text.constData(), text.size());
        }
        const auto found = _pool.constFind(text);
        return found != _pool.cend() ? *found : *_pool.insert(text, text);
    }

private:
    bool _shared;
    QHash<QString, QString> _pool;
};

// 24 months before today and 2 after: about a third on cards, a tenth pending, the rest paid
// account entries and transfers.
Profile generateProfile(int transactionCount, int cardCount, unsigned seed, bool sharedTexts = false)
{
    Texts text(sharedTexts);
    std::mt19937 random(seed);
    const auto pick = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    Profile profile;
    for (int i = 0; i < 5; ++i) {
        Account account;
        account.id = idOf("acc", i);
        account.initialBalanceCents = 100000 * (i + 1);
        account.archived = i == 4;
        profile.accounts.append(account);
    }
    for (int i = 0; i < cardCount; ++i) {
        CreditCard card;
        card.id = idOf("card", i);
        card.closingDay = 5 + 10 * i;
        card.dueDay = 12 + 7 * i;
        profile.cards.append(card);
    }
    const QDate first = civilDate(today.year(), today.month() - 24, 1);
    const qint64 span = first.daysTo(civilDate(today.year(), today.month() + 3, 0)) + 1;
    profile.transactions.reserve(transactionCount);
    for (int i = 0; i < transactionCount; ++i) {
        TransactionRecord t;
        t.id = idOf("tx", i);
        t.date = text(toIsoDate(first.addDays(pick(static_cast<int>(span)))));
        t.amountCents = 100 + pick(50000);
        t.categoryId = text(idOf("cat", pick(20)));
        t.status = t.date > toIsoDate(today) || pick(10) == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        const int kind = pick(100);
        if (kind < 33 && !profile.cards.isEmpty()) {
            const CreditCard &card = profile.cards[pick(static_cast<int>(profile.cards.size()))];
            t.type = kind < 30 ? TransactionType::expense : TransactionType::income;
            t.status = TransactionStatus::paid;
            t.cardId = text(card.id);
            t.invoiceMonth = text(invoiceMonthFor(t.date, card.closingDay, card.dueDay));
        } else if (kind < 40) {
            t.type = TransactionType::transfer;
            t.categoryId.reset();
            t.accountId = text(idOf("acc", pick(4)));
            t.toAccountId = text(idOf("acc", 4 - pick(4)));
        } else {
            t.type = kind < 85 ? TransactionType::expense : TransactionType::income;
            t.accountId = text(idOf("acc", pick(5)));
        }
        profile.transactions.append(t);
    }
    for (int i = 0; i < 10; ++i) {
        Budget budget;
        budget.id = idOf("budget", i);
        budget.categoryId = idOf("cat", i);
        budget.amountCents = 50000 + 10000 * i;
        profile.budgets.append(budget);
        Goal goal;
        goal.id = idOf("goal", i);
        goal.targetCents = 1000000;
        goal.deadline = toIsoDate(today.addMonths(i + 1));
        profile.goals.append(goal);
        for (int e = 0; e < 20; ++e) {
            GoalEntry entry;
            entry.id = idOf("entry", i * 100 + e);
            entry.goalId = goal.id;
            entry.amountCents = 1000 + pick(10000);
            entry.date = toIsoDate(today.addDays(-e * 7));
            profile.entries.append(entry);
        }
    }
    return profile;
}

// What the figures of one day are, as the data providers compute them: balances and total,
// every card's invoices and current invoice, the month-end forecast, budget and goal progress.
void allDerivedFigures(benchmark::State &state)
{
    Profile profile = generateProfile(static_cast<int>(state.range(0)), 3, 42, state.range(1) != 0);
    for (auto _ : state) {
        // One edit: a new list value, as a watched query emits after a change.
        profile.transactions.last().amountCents += 1;
        const Balances balances = computeBalances(profile.accounts, profile.transactions);
        benchmark::DoNotOptimize(totalBalance(profile.accounts, balances));
        const auto invoicesByCard = invoicesOfCards(profile.cards, profile.transactions, today);
        QList<InvoiceSummary> invoices;
        for (const CreditCard &card : profile.cards) {
            const QList<InvoiceSummary> ofCard = invoicesByCard.value(card.id);
            benchmark::DoNotOptimize(currentInvoice(card, ofCard, today));
            invoices.append(ofCard);
        }
        benchmark::DoNotOptimize(monthEndForecast(profile.accounts, balances, invoices, today, profile.transactions));
        benchmark::DoNotOptimize(budgetProgress(profile.budgets, profile.transactions, today));
        for (const Goal &goal : profile.goals) {
            benchmark::DoNotOptimize(goalProgress(goal, profile.entries, today));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Second argument: 0 for a text buffer per field (as rows are read today), 1 for shared texts.
BENCHMARK(allDerivedFigures)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void invoicesOfOneCard(benchmark::State &state)
{
    const Profile profile = generateProfile(static_cast<int>(state.range(0)), 1, 7);
    QList<TransactionRecord> purchases;
    for (const TransactionRecord &t : profile.transactions) {
        if (t.cardId) {
            purchases.append(t);
        }
    }
    while (purchases.size() < state.range(0)) {
        purchases.append(purchases);
    }
    purchases.resize(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(invoicesOf(profile.cards.first(), purchases, today));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(invoicesOfOneCard)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reports screen's heaviest figure: twelve month-end totals.
void balanceHistoryOfAYear(benchmark::State &state)
{
    const Profile profile = generateProfile(static_cast<int>(state.range(0)), 3, 42);
    const QList<QDate> months = lastMonths(today, 12);
    for (auto _ : state) {
        benchmark::DoNotOptimize(balanceHistory(profile.accounts, profile.transactions, months));
    }
}
BENCHMARK(balanceHistoryOfAYear)->Arg(100000)->Unit(benchmark::kMillisecond);

// Everything the reports screen recomputes when its period changes, per period, over the
// ledger that the screen keeps while the lists stay the same; one frame is the budget (16 ms).
void reportsOfOnePeriod(benchmark::State &state)
{
    const Profile profile = generateProfile(100000, 3, 42);
    const ReportLedger ledger(profile.transactions, profile.accounts);
    const auto period = features::reportPeriods[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(features::periodLabel(period).toStdString());
    for (auto _ : state) {
        const features::ReportRange range = features::reportRange(period, today);
        benchmark::DoNotOptimize(features::reportFigures(ledger, range));
    }
}
BENCHMARK(reportsOfOnePeriod)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// What an edit costs the open reports screen: a new ledger over the new list, in the order the
// transactions provider gives it (newest date first), then the figures of the widest period.
// Second argument as in allDerivedFigures.
void reportsAfterAnEdit(benchmark::State &state)
{
    Profile profile = generateProfile(static_cast<int>(state.range(0)), 3, 42, state.range(1) != 0);
    std::stable_sort(profile.transactions.begin(), profile.transactions.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date > b.date; });
    const features::ReportRange range = features::reportRange(features::ReportPeriod::twelve, today);
    for (auto _ : state) {
        profile.transactions.last().amountCents += 1;
        const ReportLedger ledger(profile.transactions, profile.accounts);
        benchmark::DoNotOptimize(features::reportFigures(ledger, range));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(reportsAfterAnEdit)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace vorlek

BENCHMARK_MAIN();
