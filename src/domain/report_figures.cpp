/*
 * Computes the series and sums behind the reports in two ways. The free functions walk the
 * transactions for each question, while ReportLedger orders the effective rows by day once, keeps
 * running sums and answers by binary search. The ledger hands over to the free functions when a
 * date does not have the plain ISO shape, so a caller may get its answer from either path. A
 * change to what counts as income, expense or balance therefore has to be made in both.
 */
#include "domain/report_figures.h"

#include "core/money.h"

#include "core/dates.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"

#include <QHash>
#include <QtNumeric>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace vorlek {

// The oldest month comes first and the reference month last. The month number may fall to 0 or
// below and is carried: February 2024 with a count of 3 asks for months 0, 1 and 2 and gives
// December, January and February. A count of 0 gives an empty list.
QList<QDate> lastMonths(QDate reference, int count)
{
    QList<QDate> months;
    for (int k = count - 1; k >= 0; --k) {
        months.append(civilDate(reference.year(), reference.month() - k, 1));
    }
    return months;
}

QList<MonthTotals> monthlyTotals(const QList<TransactionRecord> &transactions, const QList<QDate> &monthStarts)
{
    QList<MonthTotals> totals;
    totals.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const IsoDateRange month = monthRange(start);
        // This walks the whole list once per month; the ledger's version replaces the walk with
        // two searches.
        const PeriodSummary summary = periodSummary(transactions, month.start, month.end);
        totals.append({summary.expense, summary.income, start});
    }
    return totals;
}

namespace {

// How many times each id counts in the total balance: once per account of the list that is
// neither archived nor deleted.
QHash<QString, int> totalledAccounts(const QList<Account> &accounts)
{
    QHash<QString, int> counted;
    for (const Account &account : accounts) {
        if (!account.archived && !account.deletedAt) {
            ++counted[account.id];
        }
    }
    return counted;
}

// What one paid transaction adds to the total balance.
qint64 effectOnTotal(const TransactionRecord &t, const QHash<QString, int> &totalled)
{
    // A missing id and an account outside the total both weigh 0, so rows on an archived account
    // do not move the total.
    const auto weight = [&totalled](const std::optional<QString> &id) { return id ? totalled.value(*id) : 0; };
    switch (t.type) {
    case TransactionType::income:
        return t.amountCents * weight(t.accountId);
    case TransactionType::expense:
    case TransactionType::cardPayment:
        return -t.amountCents * weight(t.accountId);
    case TransactionType::transfer:
        // Between two counted accounts the weights cancel, 1 - 1 = 0. Towards an archived account
        // they give 0 - 1, and the amount leaves the total.
        return t.amountCents * (weight(t.toAccountId) - weight(t.accountId));
    }
    return 0;
}

}  // namespace

// Tells whether the total stays within qint64 if `magnitude` bounds the summed absolute amounts.
// The bound is multiplied by the highest weight of an account and added to the absolute opening
// total: 1000 with weight 2 and an opening total of -300 gives 2300, which fits. Without a
// magnitude the answer is no.
bool summedEntriesFoldExactly(const QList<Account> &accounts, std::optional<qint64> magnitude)
{
    if (!magnitude) {
        return false;
    }
    qint64 weight = 1;
    for (const int times : totalledAccounts(accounts)) {
        weight = std::max<qint64>(weight, times);
    }
    const qint64 initial = totalBalance(accounts, computeBalances(accounts, {}));
    qint64 reach = 0;
    // The smallest qint64 is ruled out first because its negation does not fit the type. The order
    // also matters for `reach`, which the multiplication fills before the addition reads it.
    return initial != std::numeric_limits<qint64>::min() && !qMulOverflow(*magnitude, weight, &reach)
        && !qAddOverflow(reach, initial < 0 ? -initial : initial, &reach);
}

QList<MonthBalance> balanceHistory(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                                   const QList<QDate> &monthStarts)
{
    // A point includes every paid transaction dated up to the latest month end seen so far, so
    // each transaction's effect on the total lands in the first point whose (running latest)
    // month end is on or after its date; the points are then running sums. This equals
    // recomputing all balances at every month end, in one walk and without sorting.
    QStringList reachedEnds;
    reachedEnds.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const QString end = monthRange(start).end;
        // The running maximum keeps the ends ascending even when the months are not, which the
        // binary search below requires.
        reachedEnds.append(reachedEnds.isEmpty() ? end : std::max(reachedEnds.last(), end));
    }
    const QHash<QString, int> totalled = totalledAccounts(accounts);
    QList<qint64> changeAt(monthStarts.size(), 0);
    for (const TransactionRecord &t : transactions) {
        if (!isEffective(t)) {
            continue;
        }
        // The search finds the first end that is not before the date, so 31 March lands in March
        // and 1 April in April. Rows older than the first month land in the first point, and rows
        // after the last end are dropped.
        const auto point = std::lower_bound(reachedEnds.cbegin(), reachedEnds.cend(), t.date);
        if (point != reachedEnds.cend()) {
            qint64 &change = changeAt[point - reachedEnds.cbegin()];
            change = addCents(change, effectOnTotal(t, totalled));
        }
    }
    // Balances computed over no transactions are the opening balances, from which the running sum
    // starts.
    qint64 total = totalBalance(accounts, computeBalances(accounts, {}));
    QList<MonthBalance> history;
    history.reserve(monthStarts.size());
    for (qsizetype i = 0; i < monthStarts.size(); ++i) {
        total = addCents(total, changeAt[i]);
        history.append({total, monthStarts[i]});
    }
    return history;
}

namespace {

// "dddd-dd-dd" as the number dddddddd, which orders like the text; anything else is none.
std::optional<std::int32_t> dayKey(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') {
        return std::nullopt;
    }
    std::int32_t key = 0;
    // The indexes skip the two hyphens: "2024-03-15" becomes 20240315. Eight digits reach at most
    // 99,999,999, which fits 32 bits. Only the shape is tested, so "2024-99-99" gets a key too and
    // still orders like its text.
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        key = key * 10 + (c - u'0');
    }
    return key;
}

// Small numbers for id texts. Rows read from the database share one buffer per repeated id, so
// the buffers met last are tried before the text is hashed; while the rows live, a buffer and
// size seen before are that same text.
class IdNumbers {
public:
    int numberOf(const QString &id)
    {
        for (const Recent &recent : _recent) {
            // An unused entry has number -1 and must not match. Comparing the size as well as the
            // pointer tells apart texts that begin at the same address.
            if (recent.text == id.constData() && recent.size == id.size() && recent.number >= 0) {
                return recent.number;
            }
        }
        int number = 0;
        if (const auto found = _byText.constFind(id); found != _byText.cend()) {
            number = *found;
        } else {
            // Numbers are handed out from 0 in order of first appearance, so a number is also the
            // index of its text in _texts.
            number = static_cast<int>(_texts.size());
            _byText.insert(id, number);
            _texts.append(id);
        }
        _recent[_next] = {id.constData(), id.size(), number};
        // The eight entries are overwritten in turn. An id held in another buffer misses them but
        // gets the same number through the hash, so a miss costs only time.
        _next = (_next + 1) % _recent.size();
        return number;
    }

    const QList<QString> &texts() const { return _texts; }

private:
    struct Recent {
        // A borrowed pointer that is compared and never read through.
        const QChar *text = nullptr;
        qsizetype size = 0;
        int number = -1;
    };
    std::array<Recent, 8> _recent{};
    std::size_t _next = 0;
    QHash<QString, int> _byText;
    QList<QString> _texts;
};

// How many times each account id counts in the total balance, through small numbers.
class AccountWeights {
public:
    explicit AccountWeights(const QList<Account> &accounts) : _totalled(totalledAccounts(accounts)) {}

    int of(const std::optional<QString> &id)
    {
        if (!id) {
            return 0;
        }
        const auto number = static_cast<std::size_t>(_numbers.numberOf(*id));
        // Since _numbers serves this class alone, a new id always gets the number that equals the
        // current size. Each distinct id is looked up in the hash once and read from the vector
        // afterwards.
        if (number == _weights.size()) {
            _weights.push_back(_totalled.value(*id));
        }
        return _weights[number];
    }

private:
    QHash<QString, int> _totalled;
    IdNumbers _numbers;
    std::vector<int> _weights;
};

// The same rule as the overload above, with the weights cached. The two have to agree, because the
// balance history may come from either.
qint64 effectOnTotal(const TransactionRecord &t, AccountWeights &weights)
{
    switch (t.type) {
    case TransactionType::income:
        return t.amountCents * weights.of(t.accountId);
    case TransactionType::expense:
    case TransactionType::cardPayment:
        return -t.amountCents * weights.of(t.accountId);
    case TransactionType::transfer:
        // The two calls may run in either order and may grow the cache; both return plain numbers,
        // so nothing read earlier is lost.
        return t.amountCents * (weights.of(t.toAccountId) - weights.of(t.accountId));
    }
    return 0;
}

// A packed row holds the day in the upper 32 bits and the position in the list in the lower 32, so
// comparing two packed numbers orders by day and then by position.
constexpr int dayShift = 32;

std::int32_t dayOf(std::uint64_t packed)
{
    return static_cast<std::int32_t>(packed >> dayShift);
}

// Effective rows as (day, position) in day order. Lists arrive in date order, newest or oldest
// first, so most builds only check or reverse.
std::vector<std::uint64_t> rowsByDay(const QList<TransactionRecord> &transactions, bool &irregular)
{
    std::vector<std::uint64_t> rows;
    rows.reserve(static_cast<std::size_t>(transactions.size()));
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const TransactionRecord &t = transactions[i];
        if (!isEffective(t)) {
            continue;
        }
        const auto day = dayKey(t.date);
        // One effective row with a date of another shape gives up the whole index, since its place
        // among the numbers would be unknown.
        if (!day) {
            irregular = true;
            return {};
        }
        rows.push_back((static_cast<std::uint64_t>(*day) << dayShift) | static_cast<std::uint64_t>(i));
    }
    const auto byDay = [](std::uint64_t a, std::uint64_t b) { return dayOf(a) < dayOf(b); };
    if (std::is_sorted(rows.cbegin(), rows.cend(), byDay)) {
        return rows;
    }
    // Reversing a list that runs from newest to oldest puts the days in order but leaves the
    // positions within a day descending. The sums allow this because queries take whole days, and
    // spendingByCategory recovers the list order from the stored positions.
    std::reverse(rows.begin(), rows.end());
    if (!std::is_sorted(rows.cbegin(), rows.cend(), byDay)) {
        std::sort(rows.begin(), rows.end());
    }
    return rows;
}

}  // namespace

ReportLedger::ReportLedger(const QList<TransactionRecord> &transactions, const QList<Account> &accounts)
    : _transactions(transactions), _accounts(accounts)
{
    const std::vector<std::uint64_t> rows = rowsByDay(transactions, _irregular);
    // The index stays unfilled here, so each public query has to test the flag before it reads the
    // vectors.
    if (_irregular) {
        return;
    }
    _initialTotal = totalBalance(accounts, computeBalances(accounts, {}));
    AccountWeights weights(accounts);
    IdNumbers categories;
    _days.reserve(rows.size());
    _income.reserve(rows.size() + 1);
    _expense.reserve(rows.size() + 1);
    _totalEffect.reserve(rows.size() + 1);
    _spending.reserve(rows.size());
    // The sums are unsigned because their wraparound is defined. A difference of two of them is
    // still right after a wrap, as long as the result itself fits qint64.
    std::uint64_t income = 0;
    std::uint64_t expense = 0;
    std::uint64_t effect = 0;
    for (const std::uint64_t row : rows) {
        const auto position = static_cast<std::int32_t>(row & 0xFFFFFFFFu);
        const TransactionRecord &t = transactions[position];
        const std::int32_t day = dayOf(row);
        const auto amount = static_cast<std::uint64_t>(t.amountCents);
        const bool purchase = t.type == TransactionType::expense;
        // Income that names a card lowers the expense instead of raising the income: a purchase of
        // 10000 and a refund of 3000 give an expense of 7000 and an income of 0.
        const bool refund = t.type == TransactionType::income && t.cardId;
        if (purchase) {
            expense += amount;
        } else if (refund) {
            expense -= amount;
        } else if (t.type == TransactionType::income) {
            income += amount;
        }
        effect += static_cast<std::uint64_t>(effectOnTotal(t, weights));
        // Every row is recorded, even a transfer that changes neither income nor expense, so that
        // a position found in _days also fits the running sums.
        _days.push_back(day);
        _income.push_back(income);
        _expense.push_back(expense);
        _totalEffect.push_back(effect);
        if ((purchase || refund) && t.categoryId) {
            // A refund is stored as a negative amount, so plain addition nets it against the
            // purchases. The rows arrive in day order, which the search in spendingByCategory
            // needs.
            _spending.push_back({day, categories.numberOf(*t.categoryId), position,
                                 purchase ? t.amountCents : -t.amountCents});
        }
    }
    _categories = categories.texts();
}

std::pair<std::size_t, std::size_t> ReportLedger::rowsOf(std::int32_t first, std::int32_t last) const
{
    const auto from = std::lower_bound(_days.cbegin(), _days.cend(), first);
    // The result is half-open. Searching from `from` onwards makes a period whose end lies before
    // its start empty instead of negative.
    const auto to = std::upper_bound(from, _days.cend(), last);
    return {static_cast<std::size_t>(from - _days.cbegin()), static_cast<std::size_t>(to - _days.cbegin())};
}

std::size_t ReportLedger::rowsUpTo(std::int32_t last) const
{
    return static_cast<std::size_t>(std::upper_bound(_days.cbegin(), _days.cend(), last) - _days.cbegin());
}

PeriodSummary ReportLedger::periodSummary(QStringView first, QStringView last) const
{
    const auto from = dayKey(first);
    const auto to = dayKey(last);
    if (_irregular || !from || !to) {
        // The qualified name is needed because the member hides the free function; without it the
        // call would not reach the fallback.
        return vorlek::periodSummary(_transactions, first, last);
    }
    const auto [begin, end] = rowsOf(*from, *to);
    // An empty period has equal positions, and both differences are 0.
    return {static_cast<qint64>(_expense[end] - _expense[begin]), static_cast<qint64>(_income[end] - _income[begin])};
}

CentsById ReportLedger::spendingByCategory(QStringView first, QStringView last) const
{
    const auto from = dayKey(first);
    const auto to = dayKey(last);
    if (_irregular || !from || !to) {
        return vorlek::spendingByCategory(_transactions, first, last);
    }
    const auto begin = std::lower_bound(_spending.cbegin(), _spending.cend(), *from,
                                        [](const Spending &row, std::int32_t day) { return row.day < day; });
    std::vector<qint64> sums(static_cast<std::size_t>(_categories.size()), 0);
    std::vector<std::int32_t> firstMet(sums.size(), std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> met;
    for (auto row = begin; row != _spending.cend() && row->day <= *to; ++row) {
        const auto category = static_cast<std::size_t>(row->category);
        // The first position marks whether a category was met. Its sum could not, since a refund
        // may bring that back to 0.
        if (firstMet[category] == std::numeric_limits<std::int32_t>::max()) {
            met.push_back(row->category);
        }
        sums[category] = addCents(sums[category], row->cents);
        // Rows of one day may stand in reverse list order, so the smallest position has to be
        // sought and is not simply the first one seen.
        firstMet[category] = std::min(firstMet[category], row->position);
    }
    // In the order in which a walk of the given list would meet them.
    std::sort(met.begin(), met.end(), [&firstMet](std::int32_t a, std::int32_t b) {
        return firstMet[static_cast<std::size_t>(a)] < firstMet[static_cast<std::size_t>(b)];
    });
    CentsById spending;
    for (const std::int32_t category : met) {
        // The test comes after the whole period is summed: a category whose refunds equal or
        // exceed its purchases is left out, whatever the order of the rows.
        if (const qint64 cents = sums[static_cast<std::size_t>(category)]; cents > 0) {
            spending.add(_categories[category], cents);
        }
    }
    return spending;
}

QList<MonthTotals> ReportLedger::monthlyTotals(const QList<QDate> &monthStarts) const
{
    if (_irregular) {
        return vorlek::monthlyTotals(_transactions, monthStarts);
    }
    QList<MonthTotals> totals;
    totals.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const IsoDateRange month = monthRange(start);
        // This calls the member of the same name, so each month costs a few binary searches and no
        // walk.
        const PeriodSummary summary = periodSummary(month.start, month.end);
        totals.append({summary.expense, summary.income, start});
    }
    return totals;
}

QList<MonthBalance> ReportLedger::balanceHistory(const QList<QDate> &monthStarts) const
{
    if (_irregular) {
        return vorlek::balanceHistory(_accounts, _transactions, monthStarts);
    }
    QList<MonthBalance> history;
    history.reserve(monthStarts.size());
    std::optional<std::int32_t> reached;
    for (const QDate &start : monthStarts) {
        // A point counts every row up to the latest month end so far, as the plain rule does.
        const auto end = dayKey(monthRange(start).end);
        // A month end without a key discards the points made so far, and the plain function
        // computes the entire history instead.
        if (!end) {
            return vorlek::balanceHistory(_accounts, _transactions, monthStarts);
        }
        reached = reached ? std::max(*reached, *end) : *end;
        const auto effect = static_cast<qint64>(_totalEffect[rowsUpTo(*reached)]);
        // The addition is unsigned for the same reason as the running sums, and the cast back
        // gives the signed total.
        history.append({static_cast<qint64>(static_cast<std::uint64_t>(_initialTotal) + static_cast<std::uint64_t>(effect)),
                        start});
    }
    return history;
}

}  // namespace vorlek
