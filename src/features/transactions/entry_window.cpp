/*
 * Lists large sets of transactions by keeping the keys of every entry but the contents of only
 * some pages. `EntryWindow::request` starts a job that may deliver a quick first page, then the
 * whole listing; `readRows` fetches further pages as the view needs them. `EntryLayout` translates
 * between rows and entries, and `EntryWindowRows` is an unchanging snapshot of a layout plus the
 * pages read. Each request takes a new generation number, shared with running jobs, so older work
 * stops early and its results are dropped. Commits gathered meanwhile allow a later listing to be
 * patched instead of read whole.
 */
#include "features/transactions/entry_window.h"

#include "core/dates.h"
#include "shared/ui/detached_task.h"

#include <QListView>
#include <QThreadPool>

#include <algorithm>

namespace vorlek::features {

EntryLayout::EntryLayout(EntryKeys read) : keys(std::move(read))
{
    headings.reserve(keys.dayStarts.size());
    // `dayStarts` counts entries and `headings` counts rows, so each heading moves down by the
    // headings above it: starts 0 and 3 become rows 0 and 4.
    for (std::size_t day = 0; day < keys.dayStarts.size(); ++day) {
        headings.push_back(keys.dayStarts[day] + static_cast<int>(day));
    }
}

int EntryLayout::dayOf(int position) const
{
    const auto after = std::upper_bound(headings.cbegin(), headings.cend(), position);
    return static_cast<int>(after - headings.cbegin()) - 1;
}

// Gives -1 both for a heading and for a position outside the list; callers that must tell them
// apart check the range first. With headings at 0 and 4, row 5 is entry 5 - 2 = 3.
int EntryLayout::entryIndexAt(int position) const
{
    if (position < 0 || position >= size()) {
        return -1;
    }
    const int day = dayOf(position);
    if (day >= 0 && headings[static_cast<std::size_t>(day)] == position) {
        return -1;
    }
    return position - (day + 1);
}

// The inverse of `entryIndexAt`. It searches the starts, not the headings, because the input is an
// entry index: with starts 0 and 3, entry 3 has two days begun and sits at row 5.
int EntryLayout::positionOfEntry(int index) const
{
    const auto after = std::upper_bound(keys.dayStarts.cbegin(), keys.dayStarts.cend(), index);
    return index + static_cast<int>(after - keys.dayStarts.cbegin());
}

EntryWindowRows::EntryWindowRows(std::shared_ptr<const EntryLayout> layout, Pages pages, EntryRowContext context)
    : _layout(std::move(layout)), _pages(std::move(pages)), _context(std::move(context))
{
}

bool EntryWindowRows::isHeading(int position) const
{
    return position >= 0 && position < size() && _layout->entryIndexAt(position) < 0;
}

// Null when the page has not been read, and also when it was read but holds no such rowid, so a
// caller can't take a loaded page as proof that the entry is there. `index` must lie within the
// layout.
const TransactionRecord *EntryWindowRows::entryOfIndex(int index) const
{
    const auto page = _pages.find(index / entryPageSize);
    if (page == _pages.end()) {
        return nullptr;
    }
    const auto found = page->second->constFind(_layout->keys.rowids[static_cast<std::size_t>(index)]);
    return found == page->second->cend() ? nullptr : &found.value();
}

const TransactionRecord *EntryWindowRows::entryAt(int position) const
{
    const int index = _layout->entryIndexAt(position);
    return index < 0 ? nullptr : entryOfIndex(index);
}

QString EntryWindowRows::id(int position) const
{
    const int index = _layout->entryIndexAt(position);
    if (index < 0) {
        // Dates come from the layout's keys, so headings are complete even where no page has been
        // read.
        return QStringLiteral("day:") + _layout->keys.dayDates.value(_layout->dayOf(position));
    }
    // Once the page arrives, the same row changes its id from the "row:" form to the entry's own.
    if (const TransactionRecord *entry = entryOfIndex(index)) {
        return entry->id;
    }
    // Not read yet: unique all the same, and never an entry's id.
    return QStringLiteral("row:") + QString::number(_layout->keys.rowids[static_cast<std::size_t>(index)]);
}

ui::ListRow EntryWindowRows::row(int position) const
{
    const int index = _layout->entryIndexAt(position);
    if (index < 0) {
        const QString date = _layout->keys.dayDates.value(_layout->dayOf(position));
        return ui::ListRow::headingRow(QStringLiteral("day:") + date, formatDayHeader(date, _context.today));
    }
    if (const TransactionRecord *entry = entryOfIndex(index)) {
        return transactionTile(*entry, _context.lookups, _context.perspectiveAccountId);
    }
    // A row with nothing but an id holds the place, so positions and the list's length stay right
    // until the page is read.
    return ui::ListRow{.id = id(position)};
}

// Accepts positions beyond the list, such as the margins added by `rowsAroundShown`, and clamps
// them.
std::vector<int> EntryWindowRows::missingPages(int first, int last) const
{
    std::vector<int> missing;
    const int entries = entryCount();
    if (entries == 0 || last < first) {
        return missing;
    }
    // The entries from the one at or after `first` to the one at or before `last`; a heading's
    // day starts right after it.
    const auto entriesBefore = [this](int position) { return position - (_layout->dayOf(position) + 1); };
    const int top = std::clamp(first, 0, size() - 1);
    const int bottom = std::clamp(last, 0, size() - 1);
    // For a heading, `entriesBefore` gives the entry above it, so one is added. With headings at 0
    // and 4, `first` = 4 gives 2 + 1 = 3, the first entry of that day.
    const int firstIndex = std::clamp(entriesBefore(top) + (isHeading(top) ? 1 : 0), 0, entries - 1);
    // Not below `firstIndex`: if both ends are the heading at row 4, the bottom gives entry 2, and
    // the clamp raises it to 3 so that its page is still checked.
    const int lastIndex = std::clamp(entriesBefore(bottom), firstIndex, entries - 1);
    for (int page = firstIndex / entryPageSize; page <= lastIndex / entryPageSize; ++page) {
        if (!_pages.contains(page)) {
            missing.push_back(page);
        }
    }
    return missing;
}

namespace {

// Walks the rows of a layout in order, from either end, telling a heading's date or an entry's rowid.
class RowCursor {
public:
    // Keeps the row, day and entry counters side by side, so that each step costs the same small
    // amount instead of a binary search per row.
    RowCursor(const EntryLayout &layout, bool fromEnd) : _layout(layout), _fromEnd(fromEnd)
    {
        _position = fromEnd ? layout.size() - 1 : 0;
        _day = fromEnd ? static_cast<int>(layout.headings.size()) - 1 : 0;
        _entry = fromEnd ? static_cast<int>(layout.keys.rowids.size()) - 1 : 0;
    }

    bool onHeading() const
    {
        // The range check is needed because `_day` runs off either end once the last heading in
        // the walking direction is passed.
        return _day >= 0 && _day < std::ssize(_layout.headings) && _layout.headings[static_cast<std::size_t>(_day)] == _position;
    }
    // Compares dates or rowids, not contents: an entry edited in place counts as the same row.
    // Neither cursor may have walked past its end.
    bool sameRow(const RowCursor &other) const
    {
        if (onHeading() != other.onHeading()) {
            return false;
        }
        if (onHeading()) {
            return _layout.keys.dayDates.at(_day) == other._layout.keys.dayDates.at(other._day);
        }
        return _layout.keys.rowids[static_cast<std::size_t>(_entry)] == other._layout.keys.rowids[static_cast<std::size_t>(other._entry)];
    }
    void step()
    {
        // Must be read before `_position` moves, since it tells which of the two other counters
        // the row left behind belongs to.
        const bool heading = onHeading();
        if (_fromEnd) {
            --_position;
            if (heading) {
                --_day;
            } else {
                --_entry;
            }
        } else {
            ++_position;
            if (heading) {
                ++_day;
            } else {
                ++_entry;
            }
        }
    }

private:
    const EntryLayout &_layout;
    bool _fromEnd;
    int _position = 0;
    int _day = 0;
    int _entry = 0;
};

}  // namespace

// Describes how to get from the rows on show to `next` by matching rows from the top and then from
// the bottom; what lies between is the splice. If 10 rows become 11 with 4 equal above and 6 equal
// below, the result is `at` 4, `removed` 0, `inserted` 1.
ui::RowSourceChange windowChange(const ui::RowSource *shown, const EntryWindowRows &next, int spliceLimit)
{
    const auto *before = dynamic_cast<const EntryWindowRows *>(shown);
    // Rows of another kind, or none, have no keys to compare, so the default change is returned.
    if (before == nullptr) {
        return {};
    }
    const EntryLayout &a = *before->layout();
    const EntryLayout &b = *next.layout();
    const int common = std::min(a.size(), b.size());
    int prefix = 0;
    // The length check stands before `sameRow`, which would otherwise read past the end of the
    // shorter list.
    for (RowCursor x(a, false), y(b, false); prefix < common && x.sameRow(y); x.step(), y.step()) {
        ++prefix;
    }
    if (prefix == a.size() && prefix == b.size()) {
        return {.kind = ui::RowSourceChange::Kind::same};
    }
    int suffix = 0;
    // Limited to the rows the prefix left over, so that no row is counted from both ends and
    // neither count turns negative.
    for (RowCursor x(a, true), y(b, true); suffix < common - prefix && x.sameRow(y); x.step(), y.step()) {
        ++suffix;
    }
    const int removed = a.size() - prefix - suffix;
    const int inserted = b.size() - prefix - suffix;
    // All old rows are kept and new ones only follow them, as when the whole listing follows its
    // first page. Such a change stays a splice however many rows it adds.
    const bool appended = prefix == a.size();
    if (!appended && (removed > spliceLimit || inserted > spliceLimit)) {
        return {};
    }
    return {.kind = ui::RowSourceChange::Kind::splice, .at = prefix, .removed = removed, .inserted = inserted};
}

// Widens the rows on screen by one screenful each way: rows 40 to 59 give 20 to 79. The end may
// lie past the last row.
std::pair<int, int> rowsAroundShown(const QListView &view)
{
    // `indexAt` gives an invalid index with row -1 when nothing is there, which becomes row 0.
    const int first = std::max(0, view.indexAt(QPoint(0, 0)).row());
    const QModelIndex bottom = view.indexAt(QPoint(0, view.viewport()->height() - 1));
    // No row at the bottom edge means that the rows end above it or are not laid out, so a page's
    // worth is assumed.
    const int last = bottom.isValid() ? bottom.row() : first + entryPageSize - 1;
    const int screen = last - first + 1;
    return {std::max(0, first - screen), last + screen};
}

namespace {

// Should run in the same transaction that read the keys when a new listing is made, so that keys
// and contents agree.
EntryWindowRows::Pages pagesOf(TransactionContext &tx, const EntryLayout &layout, const std::vector<int> &wanted)
{
    EntryWindowRows::Pages pages;
    for (const int page : wanted) {
        const std::size_t begin = static_cast<std::size_t>(page) * entryPageSize;
        // A wanted page comes from the rows shown before and may lie past the end of a listing
        // that has become shorter.
        if (begin >= layout.keys.rowids.size()) {
            continue;
        }
        // The last page is usually shorter: with pages of 100, entry 250 of 251 sits in page 2,
        // which holds 51.
        const std::size_t count = std::min<std::size_t>(entryPageSize, layout.keys.rowids.size() - begin);
        pages.emplace(page, std::make_shared<const EntryPage>(readEntriesAt(tx, std::span(layout.keys.rowids).subspan(begin, count))));
    }
    return pages;
}

// Negative entry numbers are read as 0, so (-1, -1) still asks for page 0.
std::vector<int> pagesOfEntries(int firstEntry, int lastEntry)
{
    std::vector<int> pages;
    for (int page = std::max(0, firstEntry) / entryPageSize; page <= std::max(0, lastEntry) / entryPageSize; ++page) {
        pages.push_back(page);
    }
    return pages;
}

}  // namespace

void noteListedUnreadable(const std::weak_ptr<AppDatabase> &database, const void *reader, std::vector<qint64> &noted,
                          std::vector<qint64> rowids)
{
    // Reports only a changed set, so listing the same rows again does not repeat the note. The
    // comparison depends on order as well.
    if (rowids == noted) {
        return;
    }
    if (const std::shared_ptr<AppDatabase> open = database.lock()) {
        open->noteUnreadableRows(reader, "transactions", rowids);
    }
    noted = std::move(rowids);
}

struct EntryWindowJobs {
    // Reads a listing in up to two transactions. The parameters are values because the coroutine
    // outlives its caller; `window` turns null if its object is destroyed, so it is tested after
    // every wait. `latest` is shared and stays valid without the window.
    static QCoro::Task<void> list(QPointer<EntryWindow> window, std::shared_ptr<AppDatabase> database, EntryCriteria criteria,
                                  EntryRowContext context, std::shared_ptr<const ui::RowSource> shown, std::vector<int> wanted,
                                  bool early, EntryPatch patch, std::shared_ptr<std::atomic<quint64>> latest, quint64 generation)
    {
        std::optional<EntryListing> head;
        try {
            if (early) {
                head = co_await database->transaction(
                [criteria, context, shown, latest, generation](TransactionContext &tx) -> std::optional<EntryListing> {
                    // A newer request may have come in while this one waited for its turn.
                    if (latest->load() != generation) {
                        return std::nullopt;
                    }
                    EntryHead read = readEntryHead(tx, criteria, entryPageSize, [&latest, generation] { return latest->load() != generation; });
                    if (read.keys.rowids.empty() && !read.complete) {
                        // Nothing to show early: the whole read says which empty state.
                        return std::nullopt;
                    }
                    auto layout = std::make_shared<const EntryLayout>(std::move(read.keys));
                    // Only the first page is read for the head, which is what makes it quick.
                    auto pages = pagesOf(tx, *layout, {0});
                    auto rows = std::make_shared<const EntryWindowRows>(std::move(layout), std::move(pages), context);
                    const ui::RowSourceChange change = windowChange(shown.get(), *rows);
                    // `basis` names the rows the change was computed against, since a splice is
                    // meaningful only on top of those.
                    return EntryListing{.rows = std::move(rows), .change = change, .basis = shown, .complete = read.complete};
                });
            }
        } catch (...) {
            // The whole read fails the same way, and says so.
        }
        if (!window) {
            co_return;
        }
        if (head && head->complete) {
            // The head held every row that passes: no whole read follows.
            window->deliver(generation, std::move(head), {});
            co_return;
        }
        // Once the head is on show, the second change must start from it and not from the rows
        // before. If it was refused, a newer request exists and the read below stops at its first
        // check.
        if (head && window->deliverHead(generation, *head)) {
            shown = head->rows;
        }
        std::optional<EntryListing> listing;
        std::exception_ptr error;
        try {
            listing = co_await database->transaction(
                [criteria, context, shown, wanted, patch, latest, generation](TransactionContext &tx) -> std::optional<EntryListing> {
                    const auto isStale = [&latest, generation] { return latest->load() != generation; };
                    if (isStale()) {
                        return std::nullopt;
                    }
                    try {
                        std::optional<EntryKeys> patched;
                        // A base is given only when the request found the listing patchable;
                        // otherwise every key is read.
                        if (patch.base) {
                            patched = patchEntryKeys(tx, patch.base->keys, criteria, patch.changed);
                        }
                        // An empty `patched` also leads to the full read, so a patch that can't be
                        // made costs time but not correctness.
                        auto layout = std::make_shared<const EntryLayout>(patched ? std::move(*patched) : readEntryKeys(tx, criteria, isStale));
                        auto pages = pagesOf(tx, *layout, wanted);
                        auto rows = std::make_shared<const EntryWindowRows>(std::move(layout), std::move(pages), context);
                        const ui::RowSourceChange change = windowChange(shown.get(), *rows);
                        return EntryListing{.rows = std::move(rows), .change = change, .basis = shown};
                    } catch (const StaleRead &) {
                        return std::nullopt;
                    }
                });
        } catch (...) {
            error = std::current_exception();
        }
        if (window) {
            window->deliver(generation, std::move(listing), error);
        } else if (listing) {
            // Gives up this reference on a pool thread, so that if it is the last one, a long
            // listing is freed there and does not hold up this thread.
            QThreadPool::globalInstance()->start([rows = std::move(listing->rows)]() mutable { rows.reset(); });
        }
    }

    static QCoro::Task<void> readPages(QPointer<EntryWindow> window, std::shared_ptr<AppDatabase> database,
                                       std::shared_ptr<const EntryLayout> layout, std::vector<int> wanted)
    {
        EntryWindowRows::Pages more;
        try {
            more = co_await database->transaction(
                [layout, wanted](TransactionContext &tx) { return pagesOf(tx, *layout, wanted); });
        } catch (...) {
            // The rows stay blank; the next listing reads them again.
        }
        // Runs after a failure too, with no pages, so that the pages asked for leave `_reading`
        // and can be requested again.
        if (window) {
            window->deliverPages(layout, std::move(more), wanted);
        }
    }
};

EntryWindow::EntryWindow(QObject *parent) : QObject(parent), _latest(std::make_shared<std::atomic<quint64>>(0)) {}

EntryWindow::~EntryWindow()
{
    // Whatever still runs is stale now; it stops at its next look.
    _latest->store(0);
}

// Starts a new listing and makes all earlier ones stale. Page 0 and the pages of `firstEntry` to
// `lastEntry` are read with it; the result arrives later through `listed` or `failed`.
void EntryWindow::request(std::shared_ptr<AppDatabase> database, EntryCriteria criteria, EntryRowContext context,
                          std::shared_ptr<const ui::RowSource> shown, int firstEntry, int lastEntry)
{
    const quint64 generation = ++_generation;
    _latest->store(generation);
    _busy = true;
    _database = database;
    // Compared with what is on show, not with the last request: a request superseded before it
    // landed must not make its successor skip the early rows.
    const bool early = _shownCriteria != criteria;
    _requestedCriteria = criteria;
    // Must come before the patch is considered, because a change of database drops `_base`, whose
    // rowids mean nothing in another one.
    followCommits(*database);
    EntryPatch patch;
    // The same criteria after commits that named their rows: the listing on show moves by those
    // rows alone, which at a million entries is the difference between milliseconds and seconds.
    if (!early && _base && _baseCriteria == criteria && !_sinceBase.allRows && !_sinceBase.rowids.isEmpty()) {
        patch = {.base = _base, .changed = _sinceBase.rowids};
    }
    // From here on it collects commits for this request alone. `_sinceBase` is left as it is,
    // since the old base stays in use if this request never lands.
    _sinceRequested = {};
    // Page 0 is always included and skipped below to avoid reading it twice: with pages of 100,
    // entries 250 to 450 give pages 0, 2, 3 and 4.
    std::vector<int> wanted = pagesOfEntries(0, 0);
    for (const int page : pagesOfEntries(firstEntry, lastEntry)) {
        if (page != 0) {
            wanted.push_back(page);
        }
    }
    ui::startDetached(EntryWindowJobs::list(this, std::move(database), std::move(criteria), std::move(context), std::move(shown),
                                            std::move(wanted), early, std::move(patch), _latest, generation),
                      "entry listing");
}

// Fetches the pages missing between two row positions. It may be called at every scroll, since
// pages already on their way are not asked for again.
void EntryWindow::readRows(const std::shared_ptr<const EntryWindowRows> &shown, int first, int last)
{
    const std::shared_ptr<AppDatabase> database = _database.lock();
    if (!shown || !database) {
        return;
    }
    // Page numbers hold only within one layout; in another, the same number covers other entries.
    if (_readingFor != shown->layout().get()) {
        _reading.clear();
        _readingFor = shown->layout().get();
    }
    std::vector<int> wanted;
    for (const int page : shown->missingPages(first, last)) {
        if (std::find(_reading.begin(), _reading.end(), page) == _reading.end()) {
            wanted.push_back(page);
            _reading.push_back(page);
        }
    }
    if (!wanted.empty()) {
        ui::startDetached(EntryWindowJobs::readPages(this, database, shown->layout(), std::move(wanted)), "entry pages");
    }
}

// Takes the final result of a request. `_busy` stays set for a stale one, because the newer
// request is still running.
void EntryWindow::deliver(quint64 generation, std::optional<EntryListing> listing, std::exception_ptr error)
{
    if (generation != _generation) {
        if (listing) {
            QThreadPool::globalInstance()->start([rows = std::move(listing->rows)]() mutable { rows.reset(); });
        }
        return;
    }
    _busy = false;
    // The listing on show, its criteria and its patch base all stay as they were after a failure.
    if (error) {
        emit failed(error);
        return;
    }
    if (listing) {
        _reading.clear();
        // Page reads still running for the former layout no longer match and are ignored when they
        // arrive.
        _readingFor = listing->rows->layout().get();
        _shownCriteria = _requestedCriteria;
        // Every commit since this listing was asked for may be missing from it: they are what the
        // next listing of the same criteria patches it with (a row read again lands where it is).
        _base = listing->rows->layout();
        _baseCriteria = _requestedCriteria;
        // A commit made between request and delivery is in both sets and is kept; one made before
        // the request is already in the listing and drops out here.
        _sinceBase = _sinceRequested;
        // Emitted last, so that a slot calling `readRows` or `request` meets the updated state.
        emit listed(*listing);
    }
}

void EntryWindow::followCommits(AppDatabase &database)
{
    if (_followed == &database) {
        return;
    }
    disconnect(_commits);
    _followed = &database;
    _base.reset();
    _commits = connect(&database, &AppDatabase::changesCommitted, this, [this](const std::shared_ptr<const ChangeSet> &changes) {
        if (const auto found = changes->constFind(QStringLiteral("transactions")); found != changes->constEnd()) {
            // Added to both sets: one counts from the listing that serves as base, the other from
            // the request still on its way.
            _sinceBase.unite(*found);
            _sinceRequested.unite(*found);
        }
    });
}

// Shows the first page while the whole read goes on. `_busy` stays set and `_base` is untouched,
// because a partial listing can't be patched into a full one.
bool EntryWindow::deliverHead(quint64 generation, const EntryListing &head)
{
    if (generation != _generation) {
        return false;
    }
    _reading.clear();
    _readingFor = head.rows->layout().get();
    // What shows now is this request's: going back to the criteria before shows their head too.
    _shownCriteria = _requestedCriteria;
    emit listed(head);
    return true;
}

void EntryWindow::deliverPages(const std::shared_ptr<const EntryLayout> &layout, EntryWindowRows::Pages more,
                               const std::vector<int> &asked)
{
    if (_readingFor != layout.get()) {
        return;
    }
    // Clears every page asked for, not only those that arrived, so none stays marked as being
    // read.
    for (const int page : asked) {
        _reading.erase(std::remove(_reading.begin(), _reading.end(), page), _reading.end());
    }
    if (!more.empty()) {
        emit pagesRead(layout, more);
    }
}

std::shared_ptr<const EntryWindowRows> EntryWindowRows::withPages(const Pages &more) const
{
    // Copies the map but shares the layout and the pages themselves, so the cost follows the
    // number of pages, not entries. The present rows stay unchanged for whoever still holds them.
    Pages pages = _pages;
    for (const auto &[page, entries] : more) {
        pages.insert_or_assign(page, entries);
    }
    return std::make_shared<const EntryWindowRows>(_layout, std::move(pages), _context);
}

}  // namespace vorlek::features
