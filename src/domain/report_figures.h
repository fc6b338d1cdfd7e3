#pragma once

#include "domain/records.h"
#include "domain/balances.h"
#include "domain/cents_by_id.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vorlek {

// Expense and income of one month; `month` is its first day.
struct MonthTotals {
    qint64 expense = 0;
    qint64 income = 0;
    QDate month;

    friend bool operator==(const MonthTotals &, const MonthTotals &) = default;
};

// The total balance at the end of one month; `month` is its first day.
struct MonthBalance {
    qint64 balance = 0;
    QDate month;

    friend bool operator==(const MonthBalance &, const MonthBalance &) = default;
};

// The first days of the n months that end with the month of `reference`, oldest first.
QList<QDate> lastMonths(QDate reference, int count);

// The period summary of each given month, in the given order.
QList<MonthTotals> monthlyTotals(const QList<TransactionRecord> &transactions, const QList<QDate> &monthStarts);

// The total balance at the end of each given month (ascending months), over the accounts as
// they stand now: an account archived today is left out of every point.
QList<MonthBalance> balanceHistory(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                                   const QList<QDate> &monthStarts);

// Whether a ledger of records that each sum entries of one day and kind gives the figures of the
// entries themselves. It does while no running sum can reach an end of the 64-bit range, where
// the rules' sums stop and sums taken in another order would stop elsewhere: so when the entries'
// amounts sum, in size, to `magnitude` (none: past the range) and that many cents, at the weight
// of the account counted most often, still fit beside the accounts' initial total.
bool summedEntriesFoldExactly(const QList<Account> &accounts, std::optional<qint64> magnitude);

// A profile's transactions laid out for date-range figures: the effective rows sorted by day
// with running sums of their income, expense and effect on the total balance, and the spending
// rows with a small category number each. A range's totals then come from two binary searches,
// and its spending from one walk over the rows of that range only. Built once per change of the
// lists; every figure equals the plain rule of the same name.
class ReportLedger {
public:
    ReportLedger() = default;
    ReportLedger(const QList<TransactionRecord> &transactions, const QList<Account> &accounts);

    PeriodSummary periodSummary(QStringView first, QStringView last) const;
    CentsById spendingByCategory(QStringView first, QStringView last) const;
    QList<MonthTotals> monthlyTotals(const QList<QDate> &monthStarts) const;
    QList<MonthBalance> balanceHistory(const QList<QDate> &monthStarts) const;

private:
    // One spending row: a purchase adds, a card refund subtracts. `position` is its place in
    // the given list, which orders the categories as the plain rule meets them.
    struct Spending {
        std::int32_t day = 0;
        std::int32_t category = 0;
        std::int32_t position = 0;
        qint64 cents = 0;
    };

    // Rows of [first, last]: indexes into the sorted days.
    std::pair<std::size_t, std::size_t> rowsOf(std::int32_t first, std::int32_t last) const;
    std::size_t rowsUpTo(std::int32_t last) const;

    // The lists themselves (shared, not copied) serve a date text that is not "dddd-dd-dd",
    // among the rows or asked for: the plain rules then compare the texts as they are.
    QList<TransactionRecord> _transactions;
    QList<Account> _accounts;
    bool _irregular = false;

    std::vector<std::int32_t> _days;
    // Running sums, one more than the rows (the first is 0), as unsigned so that a partial sum
    // may wrap while a difference of two still comes out exact.
    std::vector<std::uint64_t> _income{0};
    std::vector<std::uint64_t> _expense{0};
    std::vector<std::uint64_t> _totalEffect{0};
    std::vector<Spending> _spending;
    QList<QString> _categories;
    qint64 _initialTotal = 0;
};

}  // namespace vorlek
