/*
 * Checks the figures used for planning: budget use, goal progress, monthly reports, balance
 * history and the month-end forecast. Most tests feed a small hand-made list in which some entries
 * must count and others must not, and compare with totals that can be added up by hand. The last
 * test uses generated entries instead, and holds the combined ledger figures against the separate
 * functions for balances, spending and budgets.
 */
#include "core/dates.h"
#include "domain/budget_progress.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"
#include "domain/report_figures.h"

#include "records_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace vorlek {
namespace {

using namespace vorlek::test;

TEST(BudgetLevel, WarnsFromEightyPercentAndIsExceededFromTheLimit)
{
    // On a limit of 1000 the warning starts at exactly 800, and 1000 itself already counts as
    // exceeded.
    const std::pair<qint64, BudgetLevel> cases[] = {
        {0, BudgetLevel::ok},         {799, BudgetLevel::ok},        {800, BudgetLevel::warning},
        {999, BudgetLevel::warning},  {1000, BudgetLevel::exceeded}, {1500, BudgetLevel::exceeded},
    };
    for (const auto &[spent, level] : cases) {
        EXPECT_EQ((BudgetProgress{budget("b", "food", 1000), spent}.level()), level) << spent;
    }
    EXPECT_EQ(enumText(BudgetLevel::warning), "BudgetLevel.warning");
}

TEST(SpendingByCategory, NetsCardRefundsAndLeavesOutWhatIsNotSpending)
{
    const QList<TransactionRecord> transactions{
        expense(500, "2025-03-02").on("A").category("food"),
        expense(333, "2025-03-05").card("C", "2025-04").category("home"),  // one installment
        expense(333, "2025-04-05").card("C", "2025-05").category("home"),  // the next one
        expense(200, "2025-03-20").card("C", "2025-04").category("food"),
        income(300, "2025-03-21").card("C", "2025-04").category("food"),
        income(900, "2025-03-21").card("C", "2025-04").category("gifts"),  // refund without purchases
        income(50000, "2025-03-05").on("A").category("salary"),
        transfer(100, "2025-03-05").on("A").to("B").category("food"),
        cardPayment(100, "2025-03-05").on("A").card("C", "2025-03").category("food"),
        expense(100, "2025-03-06").on("A").category("food").pending(),
        expense(100, "2025-03-06").on("A").category("food").deleted(),
        expense(100, "2025-03-06").on("A"),
        expense(100, "2025-02-28").on("A").category("food"),
    };
    const CentsById spending = spendingByCategory(transactions, u"2025-03-01", u"2025-03-31");
    // Food is 500 + 200 - 300 = 400. Home has only the installment dated in March, since the
    // purchase date decides and not the invoice month. Gifts would come to -900 and is left out,
    // as are account income, transfers, card payments and entries that are pending, deleted or
    // uncategorised.
    const QList<CentsById::Entry> expected{{"food", 400}, {"home", 333}};
    EXPECT_EQ(spending.entries(), expected);
}

TEST(BudgetProgress, ListsLiveBudgetsMostUsedFirst)
{
    Budget removed = budget("gone", "food", 100);
    removed.deletedAt = DateTime::fromMillisecondsSinceEpoch(1, true);
    const QList<Budget> budgets{budget("b1", "idle", 1000), budget("b2", "food", 1000), removed,
                                budget("b3", "fun", 500), budget("b4", "gifts", 1000)};
    const QList<TransactionRecord> transactions{
        expense(400, "2025-03-02").on("A").category("food"),
        expense(200, "2025-03-02").on("A").category("fun"),
        expense(999, "2025-04-01").on("A").category("idle"),
        income(300, "2025-03-02").card("C", "2025-04").category("gifts"),
    };
    // The reference date stands for its whole month, so the entry of April 1 does not reach idle.
    // The refund alone leaves gifts at 0, not below.
    const QList<BudgetProgress> progress = budgetProgress(budgets, transactions, {2025, 3, 31});
    QStringList order;
    for (const BudgetProgress &p : progress) {
        order.append(p.budget.id + "=" + QString::number(p.spentCents));
    }
    // food and fun both use 40%: they keep their order; idle and gifts spent nothing.
    EXPECT_EQ(order, (QStringList{"b2=400", "b3=200", "b1=0", "b4=0"}));
}

TEST(MonthsUntil, CountsTheCurrentAndTheDeadlinesMonth)
{
    const QDate may20(2025, 5, 20);
    // Both end months count, so May 2025 to May 2026 is 12 + 1 = 13. A deadline already past gives
    // 0, even within the current month.
    const std::pair<QDate, qint64> cases[] = {
        {{2025, 5, 20}, 1}, {{2025, 5, 31}, 1}, {{2025, 6, 1}, 2},
        {{2026, 5, 1}, 13}, {{2025, 5, 19}, 0}, {{2024, 12, 31}, 0},
    };
    for (const auto &[deadline, months] : cases) {
        EXPECT_EQ(monthsUntil(may20, deadline), months) << deadline.toString(Qt::ISODate).toStdString();
    }
}

TEST(GoalProgress, SumsLiveEntriesAndAsksTheRestPerMonth)
{
    const QList<GoalEntry> entries{goalEntry("g", 500), goalEntry("g", -200), goalEntry("g", 1000, true),
                                   goalEntry("other", 700)};
    // Saved is 500 - 200 = 300, without the deleted entry and the other goal's. May, June and July
    // make three months.
    const GoalProgress open = goalProgress(goal("g", 1300, "2025-07-31"), entries, {2025, 5, 20});
    EXPECT_EQ(open.savedCents, 300);
    EXPECT_EQ(open.monthsLeft, 3);
    EXPECT_EQ(open.perMonthCents(), 334);  // 1000 over 3 months, rounded up
    EXPECT_DOUBLE_EQ(open.ratio(), 300.0 / 1300.0);
    EXPECT_FALSE(open.late());

    const GoalProgress noDeadline = goalProgress(goal("g", 1300), entries, {2025, 5, 20});
    EXPECT_EQ(noDeadline.monthsLeft, std::nullopt);
    EXPECT_EQ(noDeadline.perMonthCents(), std::nullopt);
    EXPECT_FALSE(noDeadline.late());

    // The deadline has passed, but a goal that is met is neither late nor asks for more.
    const GoalProgress reached = goalProgress(goal("g", 1000, "2025-01-01"), {goalEntry("g", 1000)}, {2025, 5, 20});
    EXPECT_DOUBLE_EQ(reached.ratio(), 1.0);
    EXPECT_EQ(reached.perMonthCents(), std::nullopt);
    EXPECT_FALSE(reached.late());

    // Saving less than nothing still gives a ratio of 0, not a negative one.
    const GoalProgress overdrawn = goalProgress(goal("g", 1000), {goalEntry("g", -100)}, {2025, 5, 20});
    EXPECT_DOUBLE_EQ(overdrawn.ratio(), 0.0);

    const GoalProgress late = goalProgress(goal("g", 1000, "2025-05-19"), {goalEntry("g", 400)}, {2025, 5, 20});
    EXPECT_EQ(late.monthsLeft, 0);
    EXPECT_TRUE(late.late());
    // With no months left the whole rest is asked at once, 1000 - 400, instead of dividing by
    // zero.
    EXPECT_EQ(late.perMonthCents(), 600);
}

TEST(LastMonths, EndWithTheReferenceMonthAcrossTheYear)
{
    // Each month is given by its first day, oldest first, so starting from the 31st does no harm
    // in a 30-day November.
    EXPECT_EQ(lastMonths({2024, 1, 31}, 3), (QList<QDate>{{2023, 11, 1}, {2023, 12, 1}, {2024, 1, 1}}));
    EXPECT_EQ(lastMonths({2024, 1, 31}, 1), (QList<QDate>{{2024, 1, 1}}));
    EXPECT_TRUE(lastMonths({2024, 1, 31}, 0).isEmpty());
}

TEST(MonthlyTotals, SummariseEachGivenMonth)
{
    const QList<TransactionRecord> transactions{expense(100, "2024-02-29").on("A"), income(50, "2024-03-01").on("A"),
                                                income(30, "2024-03-31").card("C", "2024-04")};
    // A card refund lowers the month's expenses, here to -30, and does not raise its income of 50.
    // The result keeps the order of the months passed in.
    EXPECT_EQ(monthlyTotals(transactions, {{2024, 3, 1}, {2024, 2, 1}}),
              (QList<MonthTotals>{{-30, 50, {2024, 3, 1}}, {100, 0, {2024, 2, 1}}}));
}

TEST(BalanceHistory, IsTheTotalAtEachMonthEndOverTodaysAccounts)
{
    const QList<Account> accounts{account("A", 1000), archived(account("old", 5000))};
    const QList<TransactionRecord> transactions{
        income(200, "2024-02-29").on("A"),
        expense(50, "2024-02-10").on("old"),
        transfer(100, "2024-03-01").on("old").to("A"),
        expense(999, "2024-02-15").on("A").pending(),
        income(7, "2024-04-01").on("A"),
    };
    // February adds 200 to 1000, and March adds the 100 transferred in, giving 1300. The archived
    // account's balance and its expense stay out, as do the pending entry and the one from April.
    EXPECT_EQ(balanceHistory(accounts, transactions, lastMonths({2024, 3, 15}, 3)),
              (QList<MonthBalance>{{1000, {2024, 1, 1}}, {1200, {2024, 2, 1}}, {1300, {2024, 3, 1}}}));
}

TEST(BalanceHistory, OfMonthsOutOfOrderNeverDropsWhatItHasCounted)
{
    const QList<Account> accounts{account("A", 1000), account("A", 0)};  // listed twice: the later initial balance, counted twice
    const QList<TransactionRecord> transactions{income(10, "2024-01-15").on("A"), income(100, "2024-03-15").on("A")};
    // The second listing resets the initial balance to 0, so A holds 10 + 100 = 110, counted twice
    // as 220. January comes after March and keeps the March entry in its total.
    EXPECT_EQ(balanceHistory(accounts, transactions, {{2024, 3, 1}, {2024, 1, 1}, {2024, 4, 1}}),
              (QList<MonthBalance>{{220, {2024, 3, 1}}, {220, {2024, 1, 1}}, {220, {2024, 4, 1}}}));
}

TEST(MonthEndForecast, CountsPendingEntriesAndUnpaidInvoicesDueByTheMonthEnd)
{
    const QList<Account> accounts{account("A", 10000), archived(account("old", 99999))};
    const QList<TransactionRecord> transactions{
        income(500, "2025-03-02").on("A"),
        expense(100, "2025-02-10").on("A").pending(),  // overdue from last month
        expense(200, "2025-03-31").on("A").pending(),
        expense(400, "2025-04-01").on("A").pending(),
        income(300, "2025-03-15").on("A").pending(),
        transfer(800, "2025-03-15").on("A").to("old").pending(),
        expense(1600, "2025-03-15").pending(),
        expense(3200, "2025-03-15").on("A").pending().deleted(),
    };
    // Due on March 31, the last day that still counts for a forecast made in March.
    const CreditCard dueLastDay = creditCard("C", 20, 31);
    // Closes on the 25th and is due on the 5th of the next month, so its 2025-04 invoice falls due
    // on April 5, outside the forecast.
    const CreditCard dueNextMonth = creditCard("D", 25, 5);
    const QList<TransactionRecord> cardEntries{
        expense(1, "2025-03-01").card("C", "2025-03"),
        expense(70, "2025-01-01").card("D", "2025-02"),    // overdue
        expense(40, "2025-03-01").card("D", "2025-03"),
        cardPayment(40, "2025-03-02").on("A").card("D", "2025-03"),
        expense(9000, "2025-03-01").card("D", "2025-04"),  // due in April
    };
    QList<InvoiceSummary> invoices = invoicesOf(dueLastDay, cardEntries, {2025, 3, 10});
    invoices.append(invoicesOf(dueNextMonth, cardEntries, {2025, 3, 10}));

    const MonthForecast forecast = monthEndForecast(accounts, invoices, {2025, 3, 10}, transactions);
    // The balance is 10000 + 500. Pending income is 300 and pending expenses are 100 + 200; the
    // transfer, the entry without an account, the deleted one and April's are left out. Invoices
    // add 1 on C and the overdue 70 on D, while D's March invoice is fully paid.
    EXPECT_EQ(forecast, (MonthForecast{10500, 300, 300, 71}));
}

}  // namespace
}  // namespace vorlek

namespace vorlek {
namespace {

// The one-walk figures are the balances and the month's spending made on their own, on entries
// of every kind, status and month, some deleted or off any account or category.
TEST(LedgerFigures, AreTheBalancesAndTheMonthsSpendingMadeApart)
{
    using namespace vorlek::test;
    std::mt19937 random(11);
    const QList<Account> accounts{account("A", 1000), account("B", -50), archived(account("C", 7))};
    // The id gone belongs to no listed account, so entries that point to it are covered too.
    const QStringList accountIds{"A", "B", "C", "gone"};
    QList<TransactionRecord> transactions;
    for (int i = 0; i < 400; ++i) {
        const QString date = QStringLiteral("2025-%1-%2").arg(2 + random() % 3, 2, 10, QLatin1Char('0')).arg(1 + random() % 28, 2, 10, QLatin1Char('0'));
        const qint64 cents = 1 + random() % 9000;
        // Builds all four kinds from the same amount and date, then picks one with a single draw.
        Entry entry = std::array{expense(cents, date), income(cents, date), transfer(cents, date), cardPayment(cents, date)}[random() % 4];
        if (random() % 5 != 0) {
            entry.on(accountIds.at(random() % 4));
        }
        // Destination, category and card are set regardless of the kind, so unusual mixes occur,
        // such as an expense with a destination account.
        if (random() % 4 == 0) {
            entry.to(accountIds.at(random() % 4));
        }
        if (random() % 3 != 0) {
            entry.category(QStringLiteral("cat%1").arg(random() % 4));
        }
        if (random() % 4 == 0) {
            entry.card("K", QStringLiteral("2025-04"));
        }
        if (random() % 6 == 0) {
            entry.pending();
        }
        if (random() % 10 == 0) {
            entry.deleted();
        }
        transactions.append(entry);
    }
    // No entry uses cat9, so its budget must come out with nothing spent in both computations.
    const QList<Budget> budgets{budget("b0", "cat0", 5000), budget("b1", "cat1", 100000), budget("b9", "cat9", 10)};
    // Entries run from February to April: the references are a day inside a month, the first day
    // of the earliest month, and a month with no entries.
    for (const QDate reference : {QDate(2025, 3, 15), QDate(2025, 2, 1), QDate(2025, 7, 1)}) {
        SCOPED_TRACE(reference.toString(Qt::ISODate).toStdString());
        const LedgerFigures figures = ledgerFigures(accounts, transactions, reference);
        // computeBalances takes no date, so the balances must be the same for each reference.
        EXPECT_EQ(figures.balances, computeBalances(accounts, transactions));
        const IsoDateRange month = monthRange(reference);
        EXPECT_EQ(figures.monthSpending, spendingByCategory(transactions, month.start, month.end));
        const QList<BudgetProgress> apart = budgetProgress(budgets, transactions, reference);
        // This overload works from the month's spending already summed, not from the entries, and
        // must give the same budgets in the same order.
        const QList<BudgetProgress> together = budgetProgress(budgets, figures.monthSpending);
        ASSERT_EQ(together.size(), apart.size());
        for (qsizetype i = 0; i < apart.size(); ++i) {
            EXPECT_EQ(together[i].budget, apart[i].budget);
            EXPECT_EQ(together[i].spentCents, apart[i].spentCents);
        }
    }
}

}  // namespace
}  // namespace vorlek
