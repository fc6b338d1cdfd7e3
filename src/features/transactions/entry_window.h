#pragma once

#include "data/database/app_database.h"
#include "data/database/change_set.h"
#include "data/repositories/entry_keys.h"
#include "features/transactions/entry_rows.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <utility>

class QListView;

namespace vorlek::features {

// The entries of one listing read at a time, by rowid.
using EntryPage = QHash<qint64, TransactionRecord>;
inline constexpr int entryPageSize = 128;

// The keys of a listing and where its day headings fall, shared by every source made of it.
struct EntryLayout {
    EntryKeys keys;
    // The position of each day's heading: a day's start among the entries plus the days before.
    std::vector<int> headings;

    explicit EntryLayout(EntryKeys read);
    int size() const { return static_cast<int>(keys.rowids.size() + headings.size()); }
    // The day holding `position`, as its index among the headings; -1 before the first.
    int dayOf(int position) const;
    // The index among the entries of the row at `position`, or -1 on a heading.
    int entryIndexAt(int position) const;
    int positionOfEntry(int index) const;
};

// The rows of a listing whose entries are read a page at a time: a row whose page is not read
// yet is a blank row until it is. Never changes; a page read makes a new source.
class EntryWindowRows final : public EntrySource {
public:
    using Pages = std::map<int, std::shared_ptr<const EntryPage>>;

    EntryWindowRows(std::shared_ptr<const EntryLayout> layout, Pages pages, EntryRowContext context);

    int size() const override { return _layout->size(); }
    QString id(int position) const override;
    bool isHeading(int position) const override;
    ui::ListRow row(int position) const override;
    int entryCount() const override { return static_cast<int>(_layout->keys.rowids.size()); }
    const TransactionRecord *entryAt(int position) const override;

    const std::shared_ptr<const EntryLayout> &layout() const { return _layout; }
    const Pages &pages() const { return _pages; }
    const EntryRowContext &context() const { return _context; }
    // The same rows with `more` pages read.
    std::shared_ptr<const EntryWindowRows> withPages(const Pages &more) const;
    // The pages (by index) the rows from `first` to `last` need and this source lacks.
    std::vector<int> missingPages(int first, int last) const;

private:
    const TransactionRecord *entryOfIndex(int index) const;

    std::shared_ptr<const EntryLayout> _layout;
    Pages _pages;
    EntryRowContext _context;
};

// How `next` follows `shown`, worked out from rowids and days (the rows' ids need their pages):
// the same rows, one run replaced, or a reset. Rows added after every row shown are a splice
// however many: the first rows of a listing grow into the whole of it.
ui::RowSourceChange windowChange(const ui::RowSource *shown, const EntryWindowRows &next, int spliceLimit = 512);

// The rows of `view` whose pages a listing reads with it: those on show and a screenful on either
// side (a page's worth before any row is laid out). Rows, not entries, but near enough to read the
// right pages: the headings on a screen are few.
std::pair<int, int> rowsAroundShown(const QListView &view);

// Tells `database` the unreadable rows a page's listing met, as `reader`, only when they differ
// from `noted` (every notice re-renders whatever shows the count, that page too).
void noteListedUnreadable(const std::weak_ptr<AppDatabase> &database, const void *reader, std::vector<qint64> &noted,
                          std::vector<qint64> rowids);

// A listing to move by the rows commits wrote since it was asked for, rather than read whole.
struct EntryPatch {
    std::shared_ptr<const EntryLayout> base;
    QSet<qint64> changed;
};

// One listing of the window: its rows (with the pages around the rows on show), the sums of
// what it lists and how it follows the rows on show when it was asked for.
struct EntryListing {
    std::shared_ptr<const EntryWindowRows> rows;
    ui::RowSourceChange change;
    std::weak_ptr<const ui::RowSource> basis;
    // False for the first rows alone, shown while the rest and the sums are read.
    bool complete = true;
};

// Lists entries through the database's worker: a listing reads first the screenful at its top
// through the date index, then the keys of every entry that passes with the sums and the pages
// around the rows on show; a newer listing makes an older one stale, which stops at its next
// look and is never delivered. Pages the view scrolls to are read as it asks for them.
// Everything it delivers comes from the event loop, never from within a call.
class EntryWindow : public QObject {
    Q_OBJECT

public:
    explicit EntryWindow(QObject *parent = nullptr);
    ~EntryWindow() override;

    // Lists `criteria` against `shown`, the rows on screen, reading the pages of the entries
    // from `firstEntry` to `lastEntry` (indexes among the new listing's entries) with it. Other
    // criteria than those on show show their first rows early; the same ones (a commit read
    // again) go straight to the whole read, so that the rows on show stay where they are.
    void request(std::shared_ptr<AppDatabase> database, EntryCriteria criteria, EntryRowContext context,
                 std::shared_ptr<const ui::RowSource> shown, int firstEntry, int lastEntry);
    // Reads the pages that the rows from `first` to `last` of `shown` lack; `pagesRead` brings
    // them for `shown`'s layout, unless a listing came in between.
    void readRows(const std::shared_ptr<const EntryWindowRows> &shown, int first, int last);
    // A listing asked for and not yet delivered.
    bool isBusy() const { return _busy; }

signals:
    void listed(const EntryListing &listing);
    void pagesRead(const std::shared_ptr<const EntryLayout> &layout, const EntryWindowRows::Pages &pages);
    void failed(const std::exception_ptr &error);

private:
    friend struct EntryWindowJobs;

    void deliver(quint64 generation, std::optional<EntryListing> listing, std::exception_ptr error);
    // Shows the first rows of the latest listing; false for a stale one.
    bool deliverHead(quint64 generation, const EntryListing &head);
    void deliverPages(const std::shared_ptr<const EntryLayout> &layout, EntryWindowRows::Pages more, const std::vector<int> &asked);
    // Records the entries each commit of `database` writes, for the listings that follow.
    void followCommits(AppDatabase &database);

    std::weak_ptr<AppDatabase> _database;
    // What the latest request asked for, what the listing on show (whole or its head) was read
    // for, and what the latest whole listing (`_base`) was read for.
    std::optional<EntryCriteria> _requestedCriteria;
    std::optional<EntryCriteria> _shownCriteria;
    std::optional<EntryCriteria> _baseCriteria;
    quint64 _generation = 0;
    // The generation a job's listing must still have to be delivered: shared with the jobs.
    std::shared_ptr<std::atomic<quint64>> _latest;
    bool _busy = false;
    // Pages asked for and not yet read, of the layout shown.
    std::vector<int> _reading;
    const EntryLayout *_readingFor = nullptr;
    // The latest whole listing delivered, and the entries written since it was asked for and
    // since the latest request.
    std::shared_ptr<const EntryLayout> _base;
    TableChanges _sinceBase;
    TableChanges _sinceRequested;
    QPointer<AppDatabase> _followed;
    QMetaObject::Connection _commits;
};

}  // namespace vorlek::features
