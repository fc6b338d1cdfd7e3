/*
 * Turns a period and a day into a date range, and a ledger into the figures and Portuguese texts
 * shown for it. The range from reportRange goes into reportFigures, whose month vectors follow the
 * order of chartMonths, so that one index means the same month in the captions, labels and bars.
 * Amounts stay whole cents in qint64 throughout. The functions keep no state between calls.
 */
#include "features/reports/reports_view_model.h"

#include "core/dates.h"
#include "core/money.h"

#include <QLocale>

#include <algorithm>

namespace vorlek::features {

QString periodLabel(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::thisMonth:
        return QStringLiteral("Este mês");
    case ReportPeriod::lastMonth:
        return QStringLiteral("Mês passado");
    case ReportPeriod::three:
        return QStringLiteral("3 meses");
    case ReportPeriod::six:
        return QStringLiteral("6 meses");
    case ReportPeriod::twelve:
        return QStringLiteral("12 meses");
    case ReportPeriod::year:
        return QStringLiteral("Este ano");
    }
    return {};
}

namespace {

QDate monthStart(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

QString lastDayOf(QDate date)
{
    return toIsoDate(QDate(date.year(), date.month(), date.daysInMonth()));
}

// The figures cover monthCount months, the charts at least six. With 3 on 15 May 2025 the range
// runs from 2025-03-01 to 2025-05-31, while the charts begin in December 2024.
ReportRange endingThisMonth(QDate today, int monthCount)
{
    const QList<QDate> months = lastMonths(today, monthCount);
    return {toIsoDate(months.first()), lastDayOf(today), monthCount >= 6 ? months : lastMonths(today, 6)};
}

}  // namespace

ReportRange reportRange(ReportPeriod period, QDate today)
{
    switch (period) {
    case ReportPeriod::thisMonth:
        return endingThisMonth(today, 1);
    case ReportPeriod::lastMonth: {
        // Already a first day, because it also serves as the start of the range: 20 January 2025
        // gives 2024-12-01 to 2024-12-31, with charts ending in December.
        const QDate previous = monthStart(today).addMonths(-1);
        return {toIsoDate(previous), lastDayOf(previous), lastMonths(previous, 6)};
    }
    case ReportPeriod::three:
        return endingThisMonth(today, 3);
    case ReportPeriod::six:
        return endingThisMonth(today, 6);
    case ReportPeriod::twelve:
        return endingThisMonth(today, 12);
    case ReportPeriod::year: {
        // In January the charts reach back six months into the previous year, though the figures
        // still start on 1 January. From February on they show the year's own months, two of them
        // in February.
        const QList<QDate> months = today.month() == 1 ? lastMonths(today, 6) : lastMonths(today, today.month());
        return {QString::number(today.year()) + QStringLiteral("-01-01"), lastDayOf(today), months};
    }
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return endingThisMonth(today, 1);
}

ReportFigures reportFigures(const ReportLedger &ledger, const ReportRange &range)
{
    ReportFigures figures;
    const PeriodSummary summary = ledger.periodSummary(range.first, range.last);
    figures.income = summary.income;
    figures.expense = summary.expense;

    const CentsById spending = ledger.spendingByCategory(range.first, range.last);
    // The total adds up the listed categories instead of reusing the expense figure, so shares are
    // measured against the list itself.
    for (const auto &[id, cents] : spending.entries()) {
        figures.categories.append({id, cents});
        figures.categoryTotal += cents;
    }
    // Stable, so categories with equal amounts keep the order in which entries() gave them.
    std::stable_sort(figures.categories.begin(), figures.categories.end(),
                     [](const CategorySpending &a, const CategorySpending &b) { return a.cents > b.cents; });

    for (const MonthTotals &month : ledger.monthlyTotals(range.chartMonths)) {
        figures.monthIncome.push_back(month.income);
        figures.monthExpense.push_back(month.expense);
    }
    for (const MonthBalance &month : ledger.balanceHistory(range.chartMonths)) {
        figures.monthBalance.push_back(month.balance);
    }
    return figures;
}

ReportFigures reportFigures(const QList<TransactionRecord> &transactions, const QList<Account> &accounts,
                            const ReportRange &range)
{
    return reportFigures(ReportLedger(transactions, accounts), range);
}

QStringList monthLabels(const QList<QDate> &months)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QStringList labels;
    labels.reserve(months.size());
    for (const QDate month : months) {
        labels.append(locale.toString(month, QStringLiteral("MMM")).remove(QLatin1Char('.')));
    }
    return labels;
}

QString capitalisedMonthYear(QDate month)
{
    QString text = formatMonthYear(month);
    // Indexing the first character of an empty string would be out of bounds.
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// For 1 of 8 cents, (200 + 8) / 16 gives 13, which is 12.5 rounded up. Each share is rounded
// alone, so shares need not add up to 100: three equal ones give 33 each. A total of zero or less
// returns early, before the division.
QString shareText(qint64 cents, qint64 total)
{
    if (total <= 0) {
        return QStringLiteral("0%  ");
    }
    // Nearest whole percent, a half going up, without floating point.
    const qint64 percent = (cents * 200 + total) / (total * 2);
    return QString::number(percent) + QStringLiteral("%  ");
}

QString barsCaption(const ReportFigures &figures, const QList<QDate> &months, std::optional<int> selected,
                    bool hidden)
{
    // The index must fit both the months and the figures. monthExpense needs no check of its own,
    // since reportFigures fills it in step with monthIncome.
    if (!selected || *selected < 0 || *selected >= months.size()
        || *selected >= static_cast<int>(figures.monthIncome.size())) {
        return QStringLiteral("Toque em um mês para ver os valores.");
    }
    const auto index = static_cast<std::size_t>(*selected);
    const QString month = capitalisedMonthYear(months.at(*selected));
    if (hidden) {
        return month + QStringLiteral(": valores ocultos");
    }
    const qint64 income = figures.monthIncome[index];
    const qint64 expense = figures.monthExpense[index];
    return month + QStringLiteral(": receitas ") + formatCents(income) + QStringLiteral(" · despesas ")
        + formatCents(expense) + QStringLiteral(" · resultado ") + formatCents(income - expense, {.showPlusSign = true});
}

QString balanceFooter(const std::vector<qint64> &balances)
{
    // Guards front() and back(), which need an element. The balances run from oldest to newest;
    // six of them read "5 meses atrás".
    if (balances.empty()) {
        return {};
    }
    // The distance between the first and the last point, which is what "meses atrás" claims.
    const auto monthsBack = static_cast<qsizetype>(balances.size()) - 1;
    return QStringLiteral("Hoje: ") + formatCents(balances.back()) + QStringLiteral(" · ") + QString::number(monthsBack)
        + QStringLiteral(" meses atrás: ") + formatCents(balances.front());
}

std::optional<int> toggledSelection(std::optional<int> selected, int index)
{
    // An empty selection equals no index, so a first tap always selects.
    if (selected == index) {
        return std::nullopt;
    }
    return index;
}

}  // namespace vorlek::features
