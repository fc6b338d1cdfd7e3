/*
 * Checks the plain functions behind the reports page without a database or widgets: which days and
 * chart months a period covers, and how shares, month labels, captions and the balance footer are
 * worded. The range cases run as one parameterized test, each with a fixed "today", so the results
 * do not depend on the clock. Amounts go in as cents and come out as Brazilian currency text with
 * a non-breaking space after "R$".
 */
#include "features/reports/reports_view_model.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// One input pair, period and today, with the expected result. The days are ISO texts with both
// ends included; the chart is described by its first month, last month and length.
struct RangeCase {
    ReportPeriod period;
    QDate today;
    QString first;
    QString last;
    QDate firstChartMonth;
    QDate lastChartMonth;
    qsizetype chartMonths;
};

class ReportRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(ReportRangeTest, CoversItsDaysAndChartMonths)
{
    const RangeCase &c = GetParam();
    const ReportRange range = reportRange(c.period, c.today);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    // Asserted rather than expected, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(range.chartMonths.size(), c.chartMonths);
    EXPECT_EQ(range.chartMonths.first(), c.firstChartMonth);
    EXPECT_EQ(range.chartMonths.last(), c.lastChartMonth);
}

// Ranges run to the end of their last month, even past today: 10 February 2026 gives 2026-02-28.
// Short periods still get six chart months, but the year in March charts its own three, while in
// January, with a single month, it goes back to August.
INSTANTIATE_TEST_SUITE_P(
    AcrossTheYear, ReportRangeTest,
    testing::Values(
        RangeCase{ReportPeriod::thisMonth, QDate(2026, 2, 10), "2026-02-01", "2026-02-28", QDate(2025, 9, 1),
                  QDate(2026, 2, 1), 6},
        RangeCase{ReportPeriod::lastMonth, QDate(2026, 1, 15), "2025-12-01", "2025-12-31", QDate(2025, 7, 1),
                  QDate(2025, 12, 1), 6},
        RangeCase{ReportPeriod::three, QDate(2026, 1, 31), "2025-11-01", "2026-01-31", QDate(2025, 8, 1),
                  QDate(2026, 1, 1), 6},
        RangeCase{ReportPeriod::six, QDate(2026, 3, 5), "2025-10-01", "2026-03-31", QDate(2025, 10, 1),
                  QDate(2026, 3, 1), 6},
        RangeCase{ReportPeriod::twelve, QDate(2026, 3, 5), "2025-04-01", "2026-03-31", QDate(2025, 4, 1),
                  QDate(2026, 3, 1), 12},
        RangeCase{ReportPeriod::year, QDate(2026, 1, 20), "2026-01-01", "2026-01-31", QDate(2025, 8, 1),
                  QDate(2026, 1, 1), 6},
        RangeCase{ReportPeriod::year, QDate(2026, 3, 20), "2026-01-01", "2026-03-31", QDate(2026, 1, 1),
                  QDate(2026, 3, 1), 3}));

// The two trailing spaces are part of the text.
TEST(ReportTexts, ShareRoundsHalvesUp)
{
    EXPECT_EQ(shareText(1, 8), QStringLiteral("13%  "));  // 12.5
    EXPECT_EQ(shareText(1, 3), QStringLiteral("33%  "));
    EXPECT_EQ(shareText(2, 3), QStringLiteral("67%  "));
    EXPECT_EQ(shareText(5, 5), QStringLiteral("100%  "));
    EXPECT_EQ(shareText(1, 1000), QStringLiteral("0%  "));
}

TEST(ReportTexts, MonthLabelsHaveNoDots)
{
    EXPECT_EQ(monthLabels({QDate(2025, 12, 1), QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 5, 1)}),
              (QStringList{"dez", "jan", "fev", "mai"}));
}

// A selection is an index into months and the two figure lists alike. Index 2 is past the end of
// two months, so it gives the hint, as no selection does. March: 100000 - 25050 = 74950 cents,
// shown with a plus sign; April: 5000 - 7500 = -2500, shown with a minus.
TEST(ReportTexts, CaptionOfTheSelectedMonth)
{
    ReportFigures figures;
    figures.monthIncome = {100000, 5000};
    figures.monthExpense = {25050, 7500};
    const QList<QDate> months{QDate(2025, 3, 1), QDate(2025, 4, 1)};
    const QString hint = QStringLiteral("Toque em um mês para ver os valores.");

    EXPECT_EQ(barsCaption(figures, months, std::nullopt, false), hint);
    EXPECT_EQ(barsCaption(figures, months, 2, false), hint);
    EXPECT_EQ(barsCaption(figures, months, 0, true), QStringLiteral("Março de 2025: valores ocultos"));
    EXPECT_EQ(barsCaption(figures, months, 0, false),
              QStringLiteral("Março de 2025: receitas R$\u00a01.000,00 · despesas R$\u00a0250,50 · resultado "
                             "+R$\u00a0749,50"));
    EXPECT_EQ(barsCaption(figures, months, 1, false),
              QStringLiteral("Abril de 2025: receitas R$\u00a050,00 · despesas R$\u00a075,00 · resultado "
                             "-R$\u00a025,00"));
}

TEST(ReportTexts, TappingTheSameMonthClearsIt)
{
    EXPECT_EQ(toggledSelection(std::nullopt, 2), 2);
    EXPECT_EQ(toggledSelection(2, 3), 3);
    EXPECT_EQ(toggledSelection(3, 3), std::nullopt);
}

// The last point is today's balance and the first the oldest, so six points lie five months apart;
// the zeros between are not shown. No points give an empty text.
TEST(ReportTexts, BalanceFooterCountsTheMonthsBetweenItsPoints)
{
    EXPECT_EQ(balanceFooter({1000, 0, 0, 0, 0, 250000}),
              QStringLiteral("Hoje: R$\u00a02.500,00 · 5 meses atrás: R$\u00a010,00"));
    EXPECT_EQ(balanceFooter({}), QString());
}

}  // namespace
}  // namespace vorlek::features
