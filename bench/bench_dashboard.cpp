// Cost of one build of the home dashboard in a large profile: everything the page shows, from
// the values its providers hold (balances, forecast, invoices and progress already computed),
// which must fit in one frame (16 ms).
#include "core/dates.h"
#include "data/repositories/settings_keys.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"
#include "domain/month_key.h"
#include "features/dashboard/dashboard_view_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace vorlek {
namespace {

// Builds the full set of values the home page reads once, for a made-up profile, and then times
// buildDashboard alone on them. generateEntries makes the transactions; largeProfile adds the
// accounts, cards and categories and derives the balances, invoices, forecast, budgets and due
// dates from them, in the order they depend on each other. The date is fixed, so the split into
// past, current and future invoices does not shift from one day's run to the next.
const QDate today(2026, 12, 16);

// `count` entries over 24 months before today and 2 after, newest first as the provider hands
// them: a third purchases on one of two cards, a tenth pending bills, the rest paid account
// entries over eight accounts and twenty categories.
QList<TransactionRecord> generateEntries(int count, const QList<CreditCard> &cards)
{
    // A fixed seed, and plain remainders instead of the library's distributions, give the same
    // entries with any standard library.
    std::mt19937 random(11);
    // Relies on civilDate carrying months outside 1 to 12 into other years: month -12 of 2026 is
    // December 2024.
    const QDate first = civilDate(today.year(), today.month() - 24, 1);
    // Day 0 of month 15 is the last day of the month before it, 2027-02-28. The + 1 counts both
    // ends, which makes 820 days, so the offsets drawn below run from 0 to 819.
    const qint64 span = first.daysTo(civilDate(today.year(), today.month() + 3, 0)) + 1;
    QList<TransactionRecord> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("t") + QString::number(i);
        const QDate date = first.addDays(static_cast<qint64>(random() % static_cast<unsigned>(span)));
        entry.date = toIsoDate(date);
        entry.description = QStringLiteral("Compra ") + QString::number(i % 97);
        entry.amountCents = 100 + static_cast<qint64>(random() % 50000U);
        entry.status = i % 10 == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        entry.categoryId = QStringLiteral("cat") + QString::number(i % 20);
        entry.type = i % 7 == 0 ? TransactionType::income : TransactionType::expense;
        // Pending entries stay on an account even when i is a multiple of 3. Entry 30 is such a
        // case and goes to acc6, so cards get 30% of the entries.
        if (i % 3 == 0 && entry.status == TransactionStatus::paid) {
            const CreditCard &card = cards.at(i % cards.size());
            entry.cardId = card.id;
            // A purchase on or after the closing day goes to the next month's invoice. For the
            // card closing on day 13, 2026-12-12 stays in December, while 2026-12-13 asks for
            // month 13, which monthKey has to turn into January 2027.
            entry.invoiceMonth = monthKey(date.year(), date.month() + (date.day() >= card.closingDay ? 1 : 0));
        } else {
            entry.accountId = QStringLiteral("acc") + QString::number(i % 8);
        }
        entries.append(entry);
    }
    // ISO dates sort as text in calendar order. The stable sort keeps entries of one day in the
    // order they were generated, so the list is the same on each run.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date > b.date; });
    return entries;
}

features::DashboardInputs largeProfile(int count)
{
    features::DashboardInputs inputs;
    inputs.now = DateTime::fromLocal(today, QTime(19, 0));
    inputs.preferences = AppPreferences::fromMap(
        {{settings::modules.key.toString(),
          modulesText({AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget})}});
    for (int i = 0; i < 2; ++i) {
        CreditCard card;
        card.id = QStringLiteral("card") + QString::number(i);
        card.name = QStringLiteral("Cartão ") + QString::number(i);
        card.closingDay = 3 + i * 10;
        card.dueDay = 10;
        inputs.cards.append(card);
    }
    for (int i = 0; i < 8; ++i) {
        Account account;
        account.id = QStringLiteral("acc") + QString::number(i);
        account.name = QStringLiteral("Conta ") + QString::number(i);
        inputs.accounts.append(account);
    }
    for (int i = 0; i < 20; ++i) {
        Category category;
        category.id = QStringLiteral("cat") + QString::number(i);
        category.name = QStringLiteral("Categoria ") + QString::number(i);
        inputs.categories.insert(category.id, category);
    }
    // Has to follow the cards, because the entries take their ids and closing days and divide by
    // their number.
    inputs.transactions = generateEntries(count, inputs.cards);

    // What the providers computed before the page reads them.
    inputs.balances = computeBalances(inputs.accounts, inputs.transactions);
    // The invoices come grouped by card id; the forecast wants them as one list, so they are
    // joined below in card order.
    inputs.invoices = invoicesOfCards(inputs.cards, inputs.transactions, today);
    QList<InvoiceSummary> all;
    for (const CreditCard &card : inputs.cards) {
        all.append(inputs.invoices.value(card.id));
    }
    inputs.forecast = monthEndForecast(inputs.accounts, inputs.balances, all, today, inputs.transactions);
    for (const InvoiceSummary &invoice : all) {
        // Payable means that something is left to pay and the invoice is neither future nor
        // already paid. Its due date joins those of the pending entries in one list, which is
        // neither sorted nor cleared of repeats.
        if (invoice.remainingCents() > 0 && invoice.status != InvoiceStatus::future && invoice.status != InvoiceStatus::paid) {
            inputs.payableInvoices.append(invoice);
            inputs.dueDates.append(invoice.dueDate);
        }
    }
    for (const TransactionRecord &entry : inputs.transactions) {
        if (entry.status == TransactionStatus::pending) {
            inputs.pending.append(entry);
            inputs.dueDates.append(parseIsoDate(entry.date));
        }
    }
    // The entries were collected newest first; this turns them to oldest first and keeps the order
    // within a day.
    std::stable_sort(inputs.pending.begin(), inputs.pending.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date < b.date; });
    QList<Budget> budgets;
    for (int i = 0; i < 10; ++i) {
        Budget budget;
        budget.id = QStringLiteral("b") + QString::number(i);
        budget.categoryId = QStringLiteral("cat") + QString::number(i);
        budget.amountCents = 100000 * (i + 1);
        budgets.append(budget);
    }
    inputs.budgets = budgetProgress(budgets, inputs.transactions, today);
    for (int i = 0; i < 6; ++i) {
        GoalProgress goal;
        goal.goal.id = QStringLiteral("g") + QString::number(i);
        goal.goal.targetCents = 1000000;
        // Runs from nothing saved to a goal exactly met: the sixth has 1,000,000 of 1,000,000
        // cents.
        goal.savedCents = 200000 * i;
        inputs.goals.append(goal);
    }
    return inputs;
}

void dashboardSections(benchmark::State &state)
{
    const features::DashboardInputs inputs = largeProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(features::buildDashboard(inputs));
    }
}
BENCHMARK(dashboardSections)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlek

// This main makes no Qt application object, so the code timed here must work without one.
BENCHMARK_MAIN();
