#include "core/dates.h"
#include "domain/budget_progress.h"
#include "domain/report_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vorlek {
namespace {

// Every kind of row the rules tell apart, on random days of three years around 2026, in random
// order: live and deleted, paid and pending, purchases and refunds on cards, transfers between
// counted, archived, deleted and unknown accounts, rows without a category.
struct Lists {
    QList<TransactionRecord> transactions;
    QList<Account> accounts;
};

Lists generated(unsigned seed, int count)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    Lists lists;
    for (int i = 0; i < 4; ++i) {
        Account account;
        account.id = QStringLiteral("acc%1").arg(i);
        account.initialBalanceCents = 1000 * (i + 1);
        account.archived = i == 2;
        if (i == 3) {
            account.deletedAt = DateTime{};
        }
        lists.accounts.append(account);
    }
    lists.accounts.append(lists.accounts.first());  // an id listed twice counts twice
    const QDate first(2025, 1, 1);
    const auto accountId = [&pick]() -> std::optional<QString> {
        const int n = pick(6);
        return n == 5 ? std::nullopt : std::optional(QStringLiteral("acc%1").arg(n));
    };
    for (int i = 0; i < count; ++i) {
        TransactionRecord t;
        t.id = QStringLiteral("tx%1").arg(i);
        t.date = toIsoDate(first.addDays(pick(3 * 366)));
        t.amountCents = pick(5) == 0 ? 0 : 1 + pick(100000);
        t.status = pick(8) == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        if (pick(15) == 0) {
            t.deletedAt = DateTime{};
        }
        if (pick(6) > 0) {
            t.categoryId = QStringLiteral("cat%1").arg(pick(7));
        }
        switch (pick(5)) {
        case 0:
            t.type = TransactionType::income;
            t.accountId = accountId();
            break;
        case 1:
            t.type = TransactionType::transfer;
            t.accountId = accountId();
            t.toAccountId = accountId();
            break;
        case 2:
            t.type = TransactionType::cardPayment;
            t.accountId = accountId();
            break;
        case 3:
            t.type = pick(3) == 0 ? TransactionType::income : TransactionType::expense;
            t.cardId = QStringLiteral("card");
            break;
        default:
            t.type = TransactionType::expense;
            t.accountId = accountId();
        }
        lists.transactions.append(t);
    }
    return lists;
}

void expectSameFigures(const Lists &lists, const QList<std::pair<QString, QString>> &ranges,
                       const QList<QList<QDate>> &monthLists)
{
    const ReportLedger ledger(lists.transactions, lists.accounts);
    for (const auto &[first, last] : ranges) {
        SCOPED_TRACE((first + QStringLiteral("..") + last).toStdString());
        EXPECT_EQ(ledger.periodSummary(first, last), periodSummary(lists.transactions, first, last));
        // Same categories, amounts and order (the order in which the list meets them).
        EXPECT_EQ(ledger.spendingByCategory(first, last), spendingByCategory(lists.transactions, first, last));
    }
    for (const QList<QDate> &months : monthLists) {
        SCOPED_TRACE(toIsoDate(months.value(0)).toStdString());
        EXPECT_EQ(ledger.monthlyTotals(months), monthlyTotals(lists.transactions, months));
        EXPECT_EQ(ledger.balanceHistory(months), balanceHistory(lists.accounts, lists.transactions, months));
    }
}

const QList<std::pair<QString, QString>> someRanges{
    {"2025-01-01", "2027-12-31"}, {"2026-02-01", "2026-02-28"}, {"2025-12-01", "2025-12-31"},
    {"2026-03-15", "2026-03-15"}, {"2024-01-01", "2024-12-31"}, {"2028-01-01", "2028-12-31"},
    {"2026-06-01", "2026-05-01"},  // first after last: nothing
};

const QList<QList<QDate>> someMonths{
    lastMonths(QDate(2026, 12, 16), 12), lastMonths(QDate(2026, 1, 2), 6), lastMonths(QDate(2025, 1, 31), 6),
    lastMonths(QDate(2030, 5, 1), 6),
    {QDate(2026, 5, 1), QDate(2026, 3, 1), QDate(2026, 7, 1)},  // out of order: a point counts up to the latest end
    {},
};

TEST(ReportLedger, EqualsThePlainRulesOnGeneratedProfiles)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Lists lists = generated(seed, 3000);
        expectSameFigures(lists, someRanges, someMonths);
        // As the provider gives them, newest first, and oldest first.
        std::stable_sort(lists.transactions.begin(), lists.transactions.end(),
                         [](const TransactionRecord &a, const TransactionRecord &b) { return a.date > b.date; });
        expectSameFigures(lists, someRanges, someMonths);
        std::reverse(lists.transactions.begin(), lists.transactions.end());
        expectSameFigures(lists, someRanges, someMonths);
    }
}

TEST(ReportLedger, EqualsThePlainRulesForDateTextsOutOfShape)
{
    // The plain rules compare date texts as they are; a row or a range in another shape gets
    // the same answer as they give.
    Lists lists = generated(9, 400);
    lists.transactions[3].date = QStringLiteral("2026-3-05");
    lists.transactions[7].date = QString();
    expectSameFigures(lists, someRanges, someMonths);

    const Lists regular = generated(10, 400);
    expectSameFigures(regular, {{"2026-03", "2026-04-30"}, {"", "9999"}, {"2026-0a-01", "2026-12-31"}}, {});
}

TEST(ReportLedger, EmptyListsGiveTheInitialBalances)
{
    Lists lists = generated(4, 0);
    const ReportLedger ledger(lists.transactions, lists.accounts);
    EXPECT_EQ(ledger.periodSummary(u"2026-01-01", u"2026-12-31"), PeriodSummary{});
    EXPECT_EQ(ledger.spendingByCategory(u"2026-01-01", u"2026-12-31").size(), 0);
    const QList<MonthBalance> history = ledger.balanceHistory(lastMonths(QDate(2026, 12, 1), 6));
    ASSERT_EQ(history.size(), 6);
    // acc0 twice and acc1; the archived and the deleted account are left out.
    EXPECT_EQ(history.first().balance, 1000 + 1000 + 2000);
    EXPECT_EQ(history.last().balance, history.first().balance);
    EXPECT_EQ(ReportLedger().periodSummary(u"2026-01-01", u"2026-12-31"), PeriodSummary{});
}

}  // namespace
}  // namespace vorlek
