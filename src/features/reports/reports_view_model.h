#pragma once
// What the reports screen shows, as plain values: the ranges of its periods, the figures over
// them and the texts around the charts. No widget here.

#include "domain/records.h"
#include "domain/report_figures.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vorlek::features {

enum class ReportPeriod { thisMonth, lastMonth, three, six, twelve, year };

inline constexpr std::array<ReportPeriod, 6> reportPeriods{ReportPeriod::thisMonth, ReportPeriod::lastMonth,
                                                           ReportPeriod::three,     ReportPeriod::six,
                                                           ReportPeriod::twelve,    ReportPeriod::year};

QString periodLabel(ReportPeriod period);

// The days a period covers (ISO texts, both inclusive) and the month starts its charts show.
struct ReportRange {
    QString first;
    QString last;
    QList<QDate> chartMonths;
};

ReportRange reportRange(ReportPeriod period, QDate today);

struct CategorySpending {
    QString categoryId;
    qint64 cents = 0;
};

// Every figure of the screen for one range.
struct ReportFigures {
    qint64 income = 0;
    qint64 expense = 0;
    // Largest first.
    QList<CategorySpending> categories;
    qint64 categoryTotal = 0;
    std::vector<qint64> monthIncome;
    std::vector<qint64> monthExpense;
    std::vector<qint64> monthBalance;
    qint64 result() const { return income - expense; }
};

// Over a ledger built once per change of the lists, so that a change of period costs only the
// range's own rows.
ReportFigures reportFigures(const ReportLedger &ledger, const ReportRange &range);
ReportFigures reportFigures(const QList<TransactionRecord> &transactions, const QList<Account> &accounts,
                            const ReportRange &range);

// "jan", "fev", …: the pt_BR short month names without their dots.
QStringList monthLabels(const QList<QDate> &months);

// "Março de 2025".
QString capitalisedMonthYear(QDate month);

// A category's share of the total, to the nearest whole percent (a half going up), then "%  ".
QString shareText(qint64 cents, qint64 total);

// The line under the bars: a hint, or the selected month's figures.
QString barsCaption(const ReportFigures &figures, const QList<QDate> &months, std::optional<int> selected,
                    bool hidden);

// The footer of the balance line: the last point against the first one.
QString balanceFooter(const std::vector<qint64> &balances);

// A tap on column `index`: the same column clears the selection.
std::optional<int> toggledSelection(std::optional<int> selected, int index);

}  // namespace vorlek::features
