/*
 * Presents a list of transactions as rows, with a heading before each day, while storing only
 * numbers beside the records. `entryRows` finds the days in one walk and computes where each
 * heading falls; `EntryRows` then turns a row position back into a heading or an entry whenever a
 * row is asked for. Since headings take up positions, the two numberings differ by the count of
 * headings passed so far, and `dayOf` supplies that count.
 */
#include "features/transactions/entry_rows.h"

#include "core/dates.h"

#include <QHash>

#include <algorithm>

namespace vorlek::features {

EntryRows::EntryRows(QList<TransactionRecord> records, std::vector<int> order, std::vector<int> headings, EntryRowContext context)
    : _records(std::move(records)), _order(std::move(order)), _headings(std::move(headings)), _context(std::move(context))
{
}

int EntryRows::entryCount() const
{
    return _order.empty() ? static_cast<int>(_records.size()) : static_cast<int>(_order.size());
}

int EntryRows::size() const
{
    return entryCount() + static_cast<int>(_headings.size());
}

const TransactionRecord &EntryRows::entry(int index) const
{
    return _records.at(_order.empty() ? index : _order[static_cast<std::size_t>(index)]);
}

// Finds the last heading at or before `position` by binary search, which needs `_headings`
// ascending. With headings at 0 and 4, position 3 belongs to day 0, and positions 4 and 5 to day
// 1.
int EntryRows::dayOf(int position) const
{
    if (_headings.empty()) {
        return -1;
    }
    const auto after = std::upper_bound(_headings.cbegin(), _headings.cend(), position);
    return static_cast<int>(after - _headings.cbegin()) - 1;
}

bool EntryRows::isHeading(int position) const
{
    const int day = dayOf(position);
    return day >= 0 && _headings[static_cast<std::size_t>(day)] == position;
}

// With headings at 0 and 4, position 5 is in day 1, so two headings precede it and it shows entry
// 3. Ungrouped, `dayOf` gives -1 and the position is the entry index itself.
const TransactionRecord *EntryRows::entryAt(int position) const
{
    if (position < 0 || position >= size() || isHeading(position)) {
        return nullptr;
    }
    // Every heading up to the position's own comes before it.
    return &entry(position - (dayOf(position) + 1));
}

QString EntryRows::headingDate(int day) const
{
    // A day's first entry follows its heading.
    return entry(_headings[static_cast<std::size_t>(day)] - day).date;
}

QString EntryRows::id(int position) const
{
    const TransactionRecord *shown = entryAt(position);
    if (shown != nullptr) {
        return shown->id;
    }
    // The prefix keeps a heading's id apart from entry ids; `row` must build the same string for
    // the same heading.
    return QStringLiteral("day:") + headingDate(dayOf(position));
}

ui::ListRow EntryRows::row(int position) const
{
    if (const TransactionRecord *shown = entryAt(position)) {
        return transactionTile(*shown, _context.lookups, _context.perspectiveAccountId);
    }
    const QString date = headingDate(dayOf(position));
    return ui::ListRow::headingRow(QStringLiteral("day:") + date, formatDayHeader(date, _context.today));
}

namespace {

// The days of the listed entries: where each run of one date starts, and the day (in the order
// dates first occur) each run belongs to.
struct DayRuns {
    std::vector<int> starts;
    std::vector<int> days;
    int dayCount = 0;
    // A date that comes back after another: its entries must be gathered.
    bool scattered = false;
};

// Splits the entries into runs of equal dates. The dates A, A, B, A give `starts` 0, 2, 3 and
// `days` 0, 1, 0, with `dayCount` 2 and `scattered` set.
template<typename RecordAt>
DayRuns dayRuns(int count, const RecordAt &recordAt)
{
    DayRuns runs;
    QHash<QString, int> dayOfDate;
    const QString *runDate = nullptr;
    for (int k = 0; k < count; ++k) {
        // `runDate` keeps the address of this string, so `recordAt` must return a reference into
        // the list and not a temporary copy.
        const QString &date = recordAt(k).date;
        // Comparing with the run's date first saves a hash lookup for each further entry of the
        // same day.
        if (runDate != nullptr && date == *runDate) {
            continue;
        }
        runDate = &date;
        const auto found = dayOfDate.constFind(date);
        if (found != dayOfDate.cend()) {
            runs.scattered = true;
            runs.days.push_back(*found);
        } else {
            dayOfDate.insert(date, runs.dayCount);
            runs.days.push_back(runs.dayCount++);
        }
        runs.starts.push_back(k);
    }
    return runs;
}

}  // namespace

std::shared_ptr<const EntryRows> entryRows(QList<TransactionRecord> records, EntryRowContext context, std::optional<std::vector<int>> picked)
{
    std::vector<int> order = picked ? std::move(*picked) : std::vector<int>{};
    const bool ordered = picked.has_value();
    const int count = ordered ? static_cast<int>(order.size()) : static_cast<int>(records.size());
    // Without headings, `dayOf` answers -1 throughout and no dates need reading.
    if (!context.grouped) {
        return std::make_shared<const EntryRows>(std::move(records), std::move(order), std::vector<int>{}, std::move(context));
    }
    const auto position = [&](int k) { return ordered ? order[static_cast<std::size_t>(k)] : k; };
    // The explicit return type matters: without it the lambda would return a copy of each record,
    // and `dayRuns` would keep a pointer into a dead one.
    const DayRuns runs = dayRuns(count, [&](int k) -> const TransactionRecord & { return records.at(position(k)); });
    std::vector<int> headings;
    headings.reserve(static_cast<std::size_t>(runs.dayCount));
    if (!runs.scattered) {
        for (std::size_t run = 0; run < runs.starts.size(); ++run) {
            // Each earlier run has added one heading. Runs starting at entries 0 and 3 put their
            // headings at rows 0 and 4.
            headings.push_back(runs.starts[run] + static_cast<int>(run));
        }
        return std::make_shared<const EntryRows>(std::move(records), std::move(order), std::move(headings), std::move(context));
    }
    // A date met again joins its day, which keeps the place where the date first occurred.
    std::vector<std::vector<int>> byDay(static_cast<std::size_t>(runs.dayCount));
    // A run ends where the next one starts, and the last one at `count`. Runs are taken in order,
    // so entries of one day keep their relative order.
    for (std::size_t run = 0; run < runs.starts.size(); ++run) {
        const int end = run + 1 < runs.starts.size() ? runs.starts[run + 1] : count;
        auto &day = byDay[static_cast<std::size_t>(runs.days[run])];
        for (int k = runs.starts[run]; k < end; ++k) {
            day.push_back(position(k));
        }
    }
    std::vector<int> gathered;
    gathered.reserve(static_cast<std::size_t>(count));
    for (const std::vector<int> &day : byDay) {
        // Counted before this day's entries are added: rows so far are the entries gathered plus
        // the headings placed. For A, A, B, A the order becomes 0, 1, 3, 2 and the headings 0 and
        // 4.
        headings.push_back(static_cast<int>(gathered.size() + headings.size()));
        gathered.insert(gathered.end(), day.begin(), day.end());
    }
    return std::make_shared<const EntryRows>(std::move(records), std::move(gathered), std::move(headings), std::move(context));
}

}  // namespace vorlek::features
