#include "data/repositories/entry_keys.h"

#include "core/money.h"
#include "data/database/read_runs.h"
#include "data/database/sqlite_exception.h"
#include "data/database/stamp_order.h"
#include "data/repositories/ledger_buckets.h"
#include "domain/enums.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vorlek {

namespace {

constexpr const char *holdsName = "entry_text_holds";
// The newest rows the head of a list over every date is looked for in.
constexpr qint64 headWindow = 512;
// How often a read looks whether it went stale.
constexpr qint64 staleCheckEvery = 256;

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// entry_text_holds(haystack, needle): 1 when the text holds the needle as the search compares.
// The needle is the same on every row, so its QString is kept beside the statement.
void textHolds(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT || sqlite3_value_type(values[1]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    const std::string_view haystack(reinterpret_cast<const char *>(sqlite3_value_text(values[0])),
                                    static_cast<std::size_t>(sqlite3_value_bytes(values[0])));
    const std::string_view needle(reinterpret_cast<const char *>(sqlite3_value_text(values[1])),
                                  static_cast<std::size_t>(sqlite3_value_bytes(values[1])));
    if (isAscii(haystack) && isAscii(needle)) {
        sqlite3_result_int(context, searchTextHolds(haystack, needle) ? 1 : 0);
        return;
    }
    auto *kept = static_cast<QString *>(sqlite3_get_auxdata(context, 1));
    if (kept == nullptr) {
        kept = new QString(QString::fromUtf8(needle.data(), static_cast<qsizetype>(needle.size())));
        sqlite3_set_auxdata(context, 1, kept, [](void *text) { delete static_cast<QString *>(text); });
        kept = static_cast<QString *>(sqlite3_get_auxdata(context, 1));
        if (kept == nullptr) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const QString text = QString::fromUtf8(haystack.data(), static_cast<qsizetype>(haystack.size()));
    sqlite3_result_int(context, text.contains(*kept, Qt::CaseInsensitive) ? 1 : 0);
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using NamesById = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

std::string_view textOf(sqlite3_value *value)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(value)), static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// entry_name_of(names, id): the name that `names`, a JSON object of names by id, gives `id`;
// '' for none. The object is read once per statement, where json_each would read it per row.
void nameOf(sqlite3_context *context, int, sqlite3_value **values)
{
    auto *names = static_cast<NamesById *>(sqlite3_get_auxdata(context, 0));
    if (names == nullptr) {
        auto read = std::make_unique<NamesById>();
        if (sqlite3_value_type(values[0]) == SQLITE_TEXT) {
            const std::string_view json = textOf(values[0]);
            const QJsonObject object = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size()))).object();
            for (auto name = object.begin(); name != object.end(); ++name) {
                read->emplace(name.key().toStdString(), name.value().toString().toStdString());
            }
        }
        sqlite3_set_auxdata(context, 0, read.release(), [](void *kept) { delete static_cast<NamesById *>(kept); });
        names = static_cast<NamesById *>(sqlite3_get_auxdata(context, 0));
        if (names == nullptr) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    // Only a text id names anything, as only a text equals a JSON key.
    const auto found = sqlite3_value_type(values[1]) == SQLITE_TEXT ? names->find(textOf(values[1])) : names->end();
    if (found == names->end()) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    sqlite3_result_text(context, found->second.data(), static_cast<int>(found->second.size()), SQLITE_TRANSIENT);
}

void registerFunction(sqlite3 *handle, const char *name, void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    if (sqlite3_create_function_v2(handle, name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        throw SqliteException(sqlite3_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

// The functions are the connection's for good once registered: a probe finds them without
// re-registering, which would expire every prepared statement. The probe's is registered last.
void ensureTextHolds(sqlite3 *handle)
{
    sqlite3_stmt *probe = nullptr;
    const int rc = sqlite3_prepare_v2(handle, "SELECT entry_text_holds('', '')", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK) {
        return;
    }
    registerFunction(handle, "entry_name_of", nameOf);
    registerFunction(handle, holdsName, textHolds);
}

QString jsonText(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString idsJson(const QStringList &ids)
{
    return jsonText(QJsonDocument(QJsonArray::fromStringList(ids)));
}

QString namesJson(const QHash<QString, QString> &names)
{
    QJsonObject object;
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        object.insert(name.key(), name.value());
    }
    return jsonText(QJsonDocument(object));
}

QStringList idsNamedWith(const QHash<QString, QString> &names, const QString &needle)
{
    QStringList ids;
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        if (name.value().contains(needle, Qt::CaseInsensitive)) {
            ids.append(name.key());
        }
    }
    return ids;
}

// The search's condition. Without a blank the needle cannot span two parts of the line, so each
// part is searched where it is and a name only through the ids whose names hold it.
QString searchCondition(const EntryCriteria &criteria, std::vector<SqlValue> &args)
{
    const QString &needle = criteria.needle;
    if (!needle.contains(QLatin1Char(' '))) {
        const QString accounts = idsJson(idsNamedWith(criteria.accountNames, needle));
        args.insert(args.end(), {needle, needle, idsJson(idsNamedWith(criteria.categoryNames, needle)), accounts, accounts});
        return QStringLiteral(
            " AND (entry_text_holds(description, ?) OR entry_text_holds(notes, ?)"
            " OR category_id IN (SELECT value FROM json_each(?)) OR account_id IN (SELECT value FROM json_each(?))"
            " OR to_account_id IN (SELECT value FROM json_each(?)))");
    }
    const QString categories = namesJson(criteria.categoryNames);
    const QString accounts = namesJson(criteria.accountNames);
    args.insert(args.end(), {categories, accounts, accounts, needle});
    return QStringLiteral(
        " AND entry_text_holds(description || ' ' || notes || ' ' || entry_name_of(?, category_id)"
        " || ' ' || entry_name_of(?, account_id) || ' ' || entry_name_of(?, to_account_id), ?)");
}

// Whether the period's bounds may lead the date index. A read in runs of days bounds each run
// through the index itself: given both pairs, SQLite may range over the whole period and test
// each entry of it for the run's day. A unary + keeps a term from the index, nothing else.
enum class PeriodTerms { throughIndex, filtered };

QString criteriaCondition(const EntryCriteria &criteria, std::vector<SqlValue> &args, PeriodTerms period = PeriodTerms::throughIndex)
{
    const QLatin1String date(period == PeriodTerms::throughIndex ? "date" : "+date");
    QString where = QStringLiteral("deleted_at IS NULL");
    if (criteria.firstDay) {
        where += QStringLiteral(" AND %1 >= ?").arg(date);
        args.emplace_back(*criteria.firstDay);
    }
    if (criteria.lastDay) {
        where += QStringLiteral(" AND %1 <= ?").arg(date);
        args.emplace_back(*criteria.lastDay);
    }
    if (criteria.accountId) {
        where += QStringLiteral(" AND (account_id = ? OR to_account_id = ?)");
        args.insert(args.end(), {*criteria.accountId, *criteria.accountId});
    }
    if (criteria.cardId) {
        where += QStringLiteral(" AND card_id = ?");
        args.emplace_back(*criteria.cardId);
    }
    if (criteria.invoiceMonth) {
        where += QStringLiteral(" AND invoice_month = ?");
        args.emplace_back(*criteria.invoiceMonth);
    }
    if (criteria.categoryId) {
        where += QStringLiteral(" AND category_id = ?");
        args.emplace_back(*criteria.categoryId);
    }
    if (criteria.type) {
        where += QStringLiteral(" AND type = ?");
        args.emplace_back(enumName(*criteria.type));
    }
    if (criteria.status) {
        where += QStringLiteral(" AND status = ?");
        args.emplace_back(enumName(*criteria.status));
    }
    if (!criteria.needle.isEmpty()) {
        where += searchCondition(criteria, args);
    }
    return where;
}

// One passing row as the sort needs it: the stored date's bytes, the creation instant, the rowid;
// with what it adds to the sums and whether it waits to be paid.
struct Key {
    std::array<char, 10> date;
    qint64 created;
    qint64 rowid;
    PeriodSummary share{};
    bool pending = false;
};

bool listedBefore(const Key &a, const Key &b)
{
    if (const int dates = std::memcmp(a.date.data(), b.date.data(), a.date.size()); dates != 0) {
        return dates > 0;
    }
    if (a.created != b.created) {
        return a.created > b.created;
    }
    return a.rowid < b.rowid;
}

// The header figures' rule for one paid entry: income not on a card in, expenses and card refunds
// out; transfers and invoice payments in neither.
void addToSummary(PeriodSummary &summary, std::string_view type, bool onCard, qint64 cents, std::string_view date)
{
    if (date < std::string_view("0000-01-01") || date > std::string_view("9999-12-31")) {
        return;
    }
    static const QByteArray expense = enumName(TransactionType::expense).toUtf8();
    static const QByteArray income = enumName(TransactionType::income).toUtf8();
    if (type == std::string_view(expense.constData(), static_cast<std::size_t>(expense.size()))) {
        summary.expense = addCents(summary.expense, cents);
    } else if (type == std::string_view(income.constData(), static_cast<std::size_t>(income.size()))) {
        if (onCard) {
            summary.expense = subtractCents(summary.expense, cents);
        } else {
            summary.income = addCents(summary.income, cents);
        }
    }
}

// What one paid entry adds to the sums, as addToSummary adds it; in plain arithmetic, which
// holds while the sizes of all shares stay far from the 64-bit ends.
PeriodSummary shareOf(std::string_view type, bool onCard, qint64 cents, std::string_view date)
{
    PeriodSummary share;
    addToSummary(share, type, onCard, cents, date);
    return share;
}

qint64 sizeOf(const PeriodSummary &share)
{
    const auto size = [](qint64 cents) {
        return cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (cents < 0 ? -cents : cents);
    };
    return addCents(size(share.income), size(share.expense));
}

// While it lives, a statement of the connection stops (SQLITE_INTERRUPT) once `isStale` says so,
// asked every few thousand virtual machine steps: a search that few rows pass hands few rows to
// the reader, which could not look often enough.
class StaleInterrupt {
public:
    StaleInterrupt(sqlite3 *handle, const std::function<bool()> &isStale) : _handle(handle), _isStale(isStale)
    {
        if (_isStale) {
            sqlite3_progress_handler(_handle, stepsPerLook, &StaleInterrupt::look, this);
        }
    }
    ~StaleInterrupt()
    {
        if (_isStale) {
            sqlite3_progress_handler(_handle, 0, nullptr, nullptr);
        }
    }
    StaleInterrupt(const StaleInterrupt &) = delete;
    StaleInterrupt &operator=(const StaleInterrupt &) = delete;

    // Whether `error` is this interrupt's doing.
    bool stopped(const SqliteException &error) const { return _stopped && error.primaryCode() == SQLITE_INTERRUPT; }

private:
    static constexpr int stepsPerLook = 4000;
    static int look(void *self)
    {
        auto *interrupt = static_cast<StaleInterrupt *>(self);
        interrupt->_stopped = interrupt->_stopped || interrupt->_isStale();
        return interrupt->_stopped ? 1 : 0;
    }

    sqlite3 *_handle;
    const std::function<bool()> &_isStale;
    bool _stopped = false;
};

bool hasLiveEntries(TransactionContext &tx)
{
    const QString sql =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM transactions WHERE deleted_at IS NULL AND %1)").arg(readableEntryCondition());
    return std::get<qint64>(tx.session().selectValue(sql)) != 0;
}

}  // namespace

bool searchTextHolds(std::string_view haystack, std::string_view needle)
{
    if (isAscii(haystack) && isAscii(needle)) {
        const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                       [](char a, char b) { return asciiLower(a) == asciiLower(b); });
        return found != haystack.end() || needle.empty();
    }
    const QString text = QString::fromUtf8(haystack.data(), static_cast<qsizetype>(haystack.size()));
    return text.contains(QString::fromUtf8(needle.data(), static_cast<qsizetype>(needle.size())), Qt::CaseInsensitive);
}

namespace {

// What one reader of a listing found, before the sort.
struct KeysFound {
    std::vector<Key> passed;
    std::vector<qint64> unreadable;
    PeriodSummary summary;
    qint64 shareMagnitude = 0;
};

void readKeys(KeysFound &found, SqlSession &session, const QString &sql, const std::vector<SqlValue> &args,
              const std::function<bool()> &isStale)
{
    ensureTextHolds(session.handle());
    qint64 stepped = 0;
    const StaleInterrupt interrupt(session.handle(), isStale);
    try {
        session.forEachRow(sql, args, [&](const RowReader &row) {
            if (++stepped % staleCheckEvery == 0 && isStale && isStale()) {
                throw StaleRead{};
            }
            const qint64 rowid = row.integer(0);
            if (row.integer(1) != 0) {
                found.unreadable.push_back(rowid);
                return;
            }
            const std::string_view date = row.utf8(2);
            Key key{.date = {}, .created = row.integer(3), .rowid = rowid};
            std::memcpy(key.date.data(), date.data(), std::min(date.size(), key.date.size()));
            key.pending = row.integer(8) != 0;
            if (row.integer(5) != 0) {
                addToSummary(found.summary, row.utf8(4), row.integer(6) != 0, row.integer(7), date);
                key.share = shareOf(row.utf8(4), row.integer(6) != 0, row.integer(7), date);
                found.shareMagnitude = addCents(found.shareMagnitude, sizeOf(key.share));
            }
            found.passed.push_back(key);
        });
    } catch (const SqliteException &error) {
        if (interrupt.stopped(error)) {
            throw StaleRead{};
        }
        throw;
    }
}

// How a listing's read splits into runs that two connections can share: over every date, runs
// of rowids; over a period of up to about a year, its days, each through the date index. None
// where an id narrows the list (an index of its own could serve each run with every row of it)
// or the period is longer or not plain dates.
struct ListingRuns {
    QString condition;
    // Each run's bound values, in the condition's order.
    std::vector<std::pair<SqlValue, SqlValue>> bounds;
};

std::optional<ListingRuns> listingRuns(SqlSession &session, const EntryCriteria &criteria)
{
    if (criteria.accountId || criteria.cardId || criteria.invoiceMonth || criteria.categoryId) {
        return std::nullopt;
    }
    ListingRuns runs;
    if (!criteria.firstDay && !criteria.lastDay) {
        const auto bounds = rowidBounds(session, QStringLiteral("transactions"));
        if (!bounds) {
            return std::nullopt;
        }
        const RowidRuns rowids(bounds->first, bounds->second);
        for (quint64 run = 0; run < rowids.count(); ++run) {
            const auto [first, last] = rowids.run(run);
            runs.bounds.emplace_back(first, last);
        }
        runs.condition = QStringLiteral(" AND rowid >= ? AND rowid <= ?");
        return runs;
    }
    const QDate first = criteria.firstDay ? QDate::fromString(*criteria.firstDay, Qt::ISODate) : QDate();
    const QDate last = criteria.lastDay ? QDate::fromString(*criteria.lastDay, Qt::ISODate) : QDate();
    // Plain four-digit years only, the day after the last one's included: only those texts sort
    // as their days do.
    if (!first.isValid() || !last.isValid() || first > last || first.daysTo(last) > 400 || first.year() < 1 || last.year() > 9998 ||
        first.toString(Qt::ISODate) != *criteria.firstDay || last.toString(Qt::ISODate) != *criteria.lastDay) {
        return std::nullopt;
    }
    // Each run from one day's text up to the next one's: together they hold every text the
    // period's own bounds let through, a stored date that is not a plain one included.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        runs.bounds.emplace_back(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate));
    }
    runs.condition = QStringLiteral(" AND date >= ? AND date < ?");
    return runs;
}

void readRunsOf(KeysFound &found, SqlSession &session, const QString &sql, std::vector<SqlValue> args, const ListingRuns &listing,
                RunQueue &runs, const std::function<bool()> &isStale)
{
    args.resize(args.size() + 2);
    while (const auto run = runs.next()) {
        args[args.size() - 2] = listing.bounds[*run].first;
        args[args.size() - 1] = listing.bounds[*run].second;
        readKeys(found, session, sql, args, isStale);
    }
}

// Two readers' finds as one, when their sums are exactly the one reader's: while every share's
// size stays far from the 64-bit ends, no sum of them in any order reaches an end.
std::optional<KeysFound> merged(KeysFound own, KeysFound helpers)
{
    const qint64 magnitude = addCents(own.shareMagnitude, helpers.shareMagnitude);
    if (magnitude == std::numeric_limits<qint64>::max()) {
        return std::nullopt;
    }
    own.passed.insert(own.passed.end(), helpers.passed.begin(), helpers.passed.end());
    own.unreadable.insert(own.unreadable.end(), helpers.unreadable.begin(), helpers.unreadable.end());
    own.summary.income += helpers.summary.income;
    own.summary.expense += helpers.summary.expense;
    own.shareMagnitude = magnitude;
    return own;
}

// The listing's rows, read by this connection and its helper at once where the read splits.
// `sqlOver` gives the read's statement over a condition.
KeysFound findKeys(TransactionContext &tx, const EntryCriteria &criteria, const std::function<QString(const QString &where)> &sqlOver,
                   const std::function<bool()> &isStale)
{
    SqlSession &session = tx.session();
    std::vector<SqlValue> args;
    const QString where = criteriaCondition(criteria, args);
    ReadHelper *helper = helperForSharedRead(session);
    const std::optional<ListingRuns> listing = helper ? listingRuns(session, criteria) : std::nullopt;
    if (listing && listing->bounds.size() > 1) {
        std::vector<SqlValue> sameArgs;
        const QString runSql = sqlOver(criteriaCondition(criteria, sameArgs, PeriodTerms::filtered) + listing->condition);
        RunQueue runs(listing->bounds.size());
        KeysFound own;
        KeysFound helpers;
        const bool shared = readWithHelper(
            *helper, runs, [&](SqlSession &helperSession) { readRunsOf(helpers, helperSession, runSql, args, *listing, runs, isStale); },
            [&] { readRunsOf(own, session, runSql, args, *listing, runs, isStale); });
        if (isStale && isStale()) {
            throw StaleRead{};
        }
        if (shared) {
            if (std::optional<KeysFound> both = merged(std::move(own), std::move(helpers))) {
                return std::move(*both);
            }
        }
    }
    KeysFound found;
    readKeys(found, session, sqlOver(where), args, isStale);
    return found;
}

// One row of a list's head as read, before it takes its place among the keys.
struct HeadRow {
    qint64 rowid = 0;
    bool readable = false;
    std::string date;
    std::string type;
    bool paid = false;
    bool onCard = false;
    qint64 cents = 0;
    bool pending = false;
};

HeadRow headRowOf(const RowReader &row)
{
    HeadRow read{.rowid = row.integer(0), .readable = row.integer(1) == 0};
    if (read.readable) {
        read.date = row.utf8(2);
        read.type = row.utf8(3);
        read.paid = row.integer(4) != 0;
        read.onCard = row.integer(5) != 0;
        read.cents = row.integer(6);
        read.pending = row.integer(7) != 0;
    }
    return read;
}

void addHeadRow(EntryKeys &keys, const HeadRow &row)
{
    if (!row.readable) {
        keys.unreadable.push_back(row.rowid);
        return;
    }
    const QString day = QString::fromUtf8(row.date.data(), std::ssize(row.date));
    if (keys.dayDates.isEmpty() || keys.dayDates.constLast() != day) {
        keys.dayStarts.push_back(static_cast<int>(keys.rowids.size()));
        keys.dayDates.append(day);
    }
    keys.rowids.push_back(row.rowid);
    keys.pending.push_back(row.pending);
    keys.pendingCount += row.pending ? 1 : 0;
    PeriodSummary share;
    if (row.paid) {
        addToSummary(keys.summary, row.type, row.onCard, row.cents, row.date);
        share = shareOf(row.type, row.onCard, row.cents, row.date);
        keys.shareMagnitude = addCents(keys.shareMagnitude, sizeOf(share));
    }
    keys.shares.push_back(share);
}

// The head's query over `where`: the rows in the list's order, unreadable ones marked, at most
// the last argument's count.
QString headSql(const QString &where)
{
    return QStringLiteral("SELECT rowid, CASE WHEN %1 THEN 0 ELSE 1 END, date, type, status = 'paid', card_id IS NOT NULL,"
                          " amount_cents, status = 'pending' FROM transactions WHERE %2 ORDER BY date DESC, %3, rowid LIMIT ?")
        .arg(readableEntryCondition(), where, byInstantDescending("created_at"));
}

// A period's head as its readers finish its days, newest first. Once the finished days hold
// `count` rows, the head lies within the days taken so far and no reader takes another.
class HeadDays {
public:
    HeadDays(std::size_t days, int count, RunQueue &runs) : _days(days), _finished(days, false), _count(count), _runs(runs) {}

    void finish(quint64 day, std::vector<HeadRow> rows)
    {
        const std::lock_guard lock(_mutex);
        _finishedRows += rows.size();
        _days[day] = std::move(rows);
        _finished[day] = true;
        while (_settled < _days.size() && _finished[_settled]) {
            _settledRows += _days[_settled].size();
            ++_settled;
        }
        if (_finishedRows >= _count) {
            _runs.stop();
        }
    }

    // Once both readers are done: the head, as one reader's query over the period gives it.
    EntryHead head() const
    {
        EntryHead head;
        std::size_t taken = 0;
        for (std::size_t day = 0; day < _settled && taken < _count; ++day) {
            const std::vector<HeadRow> &rows = _days[day];
            const std::size_t used = std::min(rows.size(), _count - taken);
            std::for_each(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(used), [&head](const HeadRow &row) { addHeadRow(head.keys, row); });
            taken += used;
        }
        head.complete = _settled == _days.size() && _settledRows < _count;
        return head;
    }

private:
    std::mutex _mutex;
    std::vector<std::vector<HeadRow>> _days;
    std::vector<bool> _finished;
    const std::size_t _count;
    RunQueue &_runs;
    std::size_t _finishedRows = 0;
    // The days finished from the newest on, up to the first one unfinished, and their rows.
    std::size_t _settled = 0;
    std::size_t _settledRows = 0;
};

void readHeadDays(SqlSession &session, const QString &sql, std::vector<SqlValue> args, int count, const ListingRuns &listing,
                  RunQueue &runs, HeadDays &days, const std::function<bool()> &isStale)
{
    ensureTextHolds(session.handle());
    const std::size_t dayAt = args.size();
    args.resize(dayAt + 2);
    args.emplace_back(qint64{count});
    while (const auto run = runs.next()) {
        if (isStale && isStale()) {
            throw StaleRead{};
        }
        const auto &[low, high] = listing.bounds[listing.bounds.size() - 1 - *run];
        args[dayAt] = low;
        args[dayAt + 1] = high;
        std::vector<HeadRow> rows;
        session.forEachRow(sql, args, [&rows](const RowReader &row) { rows.push_back(headRowOf(row)); });
        days.finish(*run, std::move(rows));
    }
}

qint64 pragmaValue(SqlSession &session, const QString &pragma)
{
    const SqlValue value = session.selectValue(QStringLiteral("PRAGMA %1;").arg(pragma));
    const auto *number = std::get_if<qint64>(&value);
    return number ? *number : 0;
}

// Whether the file is several times what the connection keeps decrypted. A period's rows lie
// scattered over the table, a page each. In a file near the cache's size, the pages a search
// typed key by key reads again are mostly found there, and one reader is quickest: a helper's
// share would come from the file. Past it they are read and decrypted anew, which two share.
bool outgrowsCache(SqlSession &session)
{
    constexpr qint64 timesTheCache = 4;
    const qint64 pageSize = std::max<qint64>(pragmaValue(session, QStringLiteral("page_size")), 1);
    const qint64 cache = pragmaValue(session, QStringLiteral("cache_size"));
    const qint64 cachePages = cache < 0 ? -cache * 1024 / pageSize : cache;
    return pragmaValue(session, QStringLiteral("page_count")) > timesTheCache * cachePages;
}

// A period's head read a day at a time by this connection and its helper at once. None where
// the read does not split, the file fits the cache or the helper failed.
std::optional<EntryHead> sharedHead(TransactionContext &tx, const EntryCriteria &criteria, const std::vector<SqlValue> &args, int count,
                                    const std::function<bool()> &isStale)
{
    SqlSession &session = tx.session();
    ReadHelper *helper = helperForSharedRead(session);
    if (helper == nullptr || count <= 0 || !outgrowsCache(session)) {
        return std::nullopt;
    }
    const std::optional<ListingRuns> listing = listingRuns(session, criteria);
    if (!listing || listing->bounds.size() < 2) {
        return std::nullopt;
    }
    std::vector<SqlValue> sameArgs;
    const QString sql = headSql(criteriaCondition(criteria, sameArgs, PeriodTerms::filtered) + listing->condition);
    RunQueue runs(listing->bounds.size());
    HeadDays days(listing->bounds.size(), count, runs);
    const bool shared = readWithHelper(
        *helper, runs,
        [&](SqlSession &helperSession) {
            try {
                readHeadDays(helperSession, sql, args, count, *listing, runs, days, isStale);
            } catch (...) {
                // The days it left unread hold back the head: the caller reads alone.
                runs.stop();
                throw;
            }
        },
        [&] { readHeadDays(session, sql, args, count, *listing, runs, days, isStale); });
    if (isStale && isStale()) {
        throw StaleRead{};
    }
    return shared ? std::optional(days.head()) : std::nullopt;
}

}  // namespace

EntryKeys readEntryKeys(TransactionContext &tx, const EntryCriteria &criteria, const std::function<bool()> &isStale)
{
    const auto sqlOver = [](const QString &where) {
        return QStringLiteral("SELECT rowid, CASE WHEN %1 THEN 0 ELSE 1 END, date, stamp_micros(created_at), type, status = 'paid',"
                              " card_id IS NOT NULL, amount_cents, status = 'pending' FROM transactions WHERE %2")
            .arg(readableEntryCondition(), where);
    };
    // Sorted here rather than by the query: SQLite would order every row through stamp_micros.
    KeysFound found = findKeys(tx, criteria, sqlOver, isStale);
    EntryKeys keys;
    keys.summary = found.summary;
    keys.shareMagnitude = found.shareMagnitude;
    keys.unreadable = std::move(found.unreadable);
    std::vector<Key> passed = std::move(found.passed);
    std::sort(passed.begin(), passed.end(), listedBefore);
    std::sort(keys.unreadable.begin(), keys.unreadable.end());
    keys.rowids.reserve(passed.size());
    keys.shares.reserve(passed.size());
    keys.pending.reserve(passed.size());
    for (std::size_t at = 0; at < passed.size(); ++at) {
        if (at == 0 || std::memcmp(passed[at].date.data(), passed[at - 1].date.data(), passed[at].date.size()) != 0) {
            keys.dayStarts.push_back(static_cast<int>(at));
            keys.dayDates.append(QString::fromUtf8(passed[at].date.data(), static_cast<qsizetype>(passed[at].date.size())));
        }
        keys.rowids.push_back(passed[at].rowid);
        keys.shares.push_back(passed[at].share);
        keys.pending.push_back(passed[at].pending);
        keys.pendingCount += passed[at].pending ? 1 : 0;
    }
    keys.profileHasEntries = !keys.rowids.empty() || hasLiveEntries(tx);
    return keys;
}

EntryHead readEntryHead(TransactionContext &tx, const EntryCriteria &criteria, int count, const std::function<bool()> &isStale)
{
    ensureTextHolds(tx.session().handle());
    std::vector<SqlValue> args;
    QString where = criteriaCondition(criteria, args);
    const bool windowed = !criteria.firstDay && !criteria.lastDay;
    std::optional<EntryHead> head = windowed ? std::nullopt : sharedHead(tx, criteria, args, count, isStale);
    if (!head) {
        if (windowed) {
            // Over every date, only the newest days are looked at, whole, so that the order's
            // terms past the date sort a few thousand rows rather than all. What comes back
            // precedes every row left out, so it is the list's head, if maybe a short one.
            where += QStringLiteral(" AND date >= (SELECT date FROM transactions WHERE deleted_at IS NULL ORDER BY date DESC"
                                    " LIMIT 1 OFFSET ?)");
            args.emplace_back(qint64{headWindow - 1});
        }
        args.emplace_back(qint64{count});
        // Unreadable rows come along, marked, so that a head holding every row can say which;
        // their place in the order moves no readable row's.
        head.emplace();
        int read = 0;
        tx.session().forEachRow(headSql(where), args, [&head, &read](const RowReader &row) {
            ++read;
            addHeadRow(head->keys, headRowOf(row));
        });
        head->complete = !windowed && read < count;
    }
    EntryKeys &keys = head->keys;
    std::sort(keys.unreadable.begin(), keys.unreadable.end());
    keys.profileHasEntries = !keys.rowids.empty() || (head->complete && hasLiveEntries(tx));
    return std::move(*head);
}

QHash<qint64, TransactionRecord> readEntriesAt(TransactionContext &tx, std::span<const qint64> rowids)
{
    QJsonArray ids;
    for (const qint64 rowid : rowids) {
        ids.append(rowid);
    }
    QList<TransactionRecord> records;
    std::vector<qint64> found;
    tx.selectWithRowids<TransactionRecord>(Query{.where = QStringLiteral("deleted_at IS NULL AND rowid IN (SELECT value FROM json_each(?))"),
                                                 .args = {jsonText(QJsonDocument(ids))}},
                                           records, found);
    QHash<qint64, TransactionRecord> byRowid;
    byRowid.reserve(std::ssize(found));
    for (std::size_t k = 0; k < found.size(); ++k) {
        byRowid.insert(found[k], std::move(records[static_cast<qsizetype>(k)]));
    }
    return byRowid;
}

namespace {

// Sums of shares past this size may have stopped at an end of the range on the way.
constexpr qint64 plainSumBound = qint64{1} << 61;

QString rowidsJson(const std::vector<qint64> &rowids)
{
    QJsonArray ids;
    for (const qint64 rowid : rowids) {
        ids.append(rowid);
    }
    return jsonText(QJsonDocument(ids));
}

bool isAsciiDay(const QString &day)
{
    return day.size() == 10 && std::all_of(day.cbegin(), day.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

Key dayKey(const QString &day, qint64 created, qint64 rowid)
{
    Key key{.date = {}, .created = created, .rowid = rowid};
    for (int i = 0; i < 10; ++i) {
        key.date[static_cast<std::size_t>(i)] = static_cast<char>(day.at(i).unicode());
    }
    return key;
}

}  // namespace

std::optional<EntryKeys> patchEntryKeys(TransactionContext &tx, const EntryKeys &before, const EntryCriteria &criteria,
                                        const QSet<qint64> &changed)
{
    if (before.shareMagnitude >= plainSumBound || before.shares.size() != before.rowids.size()
        || before.pending.size() != before.rowids.size()
        || !std::all_of(before.dayDates.cbegin(), before.dayDates.cend(), isAsciiDay)) {
        return std::nullopt;
    }
    ensureTextHolds(tx.session().handle());
    const std::vector<qint64> asked(changed.cbegin(), changed.cend());
    std::vector<SqlValue> args{rowidsJson(asked)};
    const QString where = criteriaCondition(criteria, args);
    const QString sql = QStringLiteral(
                            "SELECT rowid, CASE WHEN %1 THEN 0 ELSE 1 END, date, stamp_micros(created_at), type, status = 'paid',"
                            " card_id IS NOT NULL, amount_cents, status = 'pending' FROM transactions"
                            " WHERE rowid IN (SELECT value FROM json_each(?)) AND %2")
                            .arg(readableEntryCondition(), where);
    EntryKeys after;
    after.summary = before.summary;
    after.shareMagnitude = before.shareMagnitude;
    std::vector<Key> fresh;
    std::vector<qint64> freshUnreadable;
    bool plain = true;
    tx.session().forEachRow(sql, args, [&](const RowReader &row) {
        const qint64 rowid = row.integer(0);
        if (row.integer(1) != 0) {
            freshUnreadable.push_back(rowid);
            return;
        }
        const std::string_view date = row.utf8(2);
        plain = plain && date.size() == 10 && isAscii(date);
        Key key{.date = {}, .created = row.integer(3), .rowid = rowid};
        std::memcpy(key.date.data(), date.data(), std::min(date.size(), key.date.size()));
        if (row.integer(5) != 0) {
            key.share = shareOf(row.utf8(4), row.integer(6) != 0, row.integer(7), date);
        }
        key.pending = row.integer(8) != 0;
        fresh.push_back(key);
    });
    if (!plain) {
        return std::nullopt;
    }
    std::sort(fresh.begin(), fresh.end(), listedBefore);

    // The entries kept, by their index in `before`, and the days a fresh entry joins.
    std::vector<std::size_t> kept;
    kept.reserve(before.rowids.size());
    for (std::size_t at = 0; at < before.rowids.size(); ++at) {
        const PeriodSummary &share = before.shares[at];
        if (changed.contains(before.rowids[at])) {
            after.summary.income -= share.income;
            after.summary.expense -= share.expense;
            after.shareMagnitude -= sizeOf(share);
        } else {
            kept.push_back(at);
        }
    }
    for (const Key &key : fresh) {
        after.summary.income += key.share.income;
        after.summary.expense += key.share.expense;
        after.shareMagnitude = addCents(after.shareMagnitude, sizeOf(key.share));
    }
    if (after.shareMagnitude >= plainSumBound) {
        return std::nullopt;
    }

    // Where an entry lies in the list takes its creation instant only beside another of its day.
    std::vector<int> dayOf(before.rowids.size());
    for (std::size_t day = 0; day < before.dayStarts.size(); ++day) {
        const auto end = day + 1 < before.dayStarts.size() ? static_cast<std::size_t>(before.dayStarts[day + 1]) : before.rowids.size();
        std::fill(dayOf.begin() + before.dayStarts[day], dayOf.begin() + static_cast<std::ptrdiff_t>(end), static_cast<int>(day));
    }
    QSet<QString> freshDays;
    for (const Key &key : fresh) {
        freshDays.insert(QString::fromLatin1(key.date.data(), static_cast<qsizetype>(key.date.size())));
    }
    std::vector<qint64> besideFresh;
    for (const std::size_t at : kept) {
        if (freshDays.contains(before.dayDates[dayOf[at]])) {
            besideFresh.push_back(before.rowids[at]);
        }
    }
    std::unordered_map<qint64, qint64> created;
    if (!besideFresh.empty()) {
        tx.session().forEachRow(QStringLiteral("SELECT rowid, stamp_micros(created_at) FROM transactions WHERE rowid IN (SELECT value FROM json_each(?))"),
                                std::vector<SqlValue>{rowidsJson(besideFresh)},
                                [&created](const RowReader &row) { created.emplace(row.integer(0), row.integer(1)); });
    }

    // Both runs are in the list's order: merged, they are the list.
    after.rowids.reserve(kept.size() + fresh.size());
    after.shares.reserve(kept.size() + fresh.size());
    after.pending.reserve(kept.size() + fresh.size());
    const auto append = [&after](const QString &day, qint64 rowid, const PeriodSummary &share, bool pending) {
        if (after.dayDates.isEmpty() || after.dayDates.constLast() != day) {
            after.dayStarts.push_back(static_cast<int>(after.rowids.size()));
            after.dayDates.append(day);
        }
        after.rowids.push_back(rowid);
        after.shares.push_back(share);
        after.pending.push_back(pending);
        after.pendingCount += pending ? 1 : 0;
    };
    std::size_t next = 0;
    for (const std::size_t at : kept) {
        const QString &day = before.dayDates[dayOf[at]];
        const qint64 rowid = before.rowids[at];
        const auto instant = created.find(rowid);
        const Key key = dayKey(day, instant == created.end() ? 0 : instant->second, rowid);
        // Beside an entry of another day the creation instant is not compared, so it need not be known.
        while (next < fresh.size() && listedBefore(fresh[next], key)) {
            append(QString::fromLatin1(fresh[next].date.data(), 10), fresh[next].rowid, fresh[next].share, fresh[next].pending);
            ++next;
        }
        append(day, rowid, before.shares[at], before.pending[at]);
    }
    for (; next < fresh.size(); ++next) {
        append(QString::fromLatin1(fresh[next].date.data(), 10), fresh[next].rowid, fresh[next].share, fresh[next].pending);
    }

    for (const qint64 rowid : before.unreadable) {
        if (!changed.contains(rowid)) {
            after.unreadable.push_back(rowid);
        }
    }
    after.unreadable.insert(after.unreadable.end(), freshUnreadable.begin(), freshUnreadable.end());
    std::sort(after.unreadable.begin(), after.unreadable.end());
    after.profileHasEntries = !after.rowids.empty() || hasLiveEntries(tx);
    return after;
}

ListedEntries readListedEntries(TransactionContext &tx, const EntryCriteria &criteria)
{
    EntryKeys keys = readEntryKeys(tx, criteria);
    QHash<qint64, TransactionRecord> byRowid = readEntriesAt(tx, keys.rowids);
    ListedEntries listed{.entries = {}, .unreadable = std::move(keys.unreadable)};
    listed.entries.reserve(std::ssize(keys.rowids));
    for (const qint64 rowid : keys.rowids) {
        // Read in the same transaction as the keys: every rowid has its record.
        if (auto found = byRowid.find(rowid); found != byRowid.end()) {
            listed.entries.append(std::move(found.value()));
        }
    }
    return listed;
}

}  // namespace vorlek
