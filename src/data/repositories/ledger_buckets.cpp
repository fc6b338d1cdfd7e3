#include "data/repositories/ledger_buckets.h"

#include "data/database/sqlite_exception.h"
#include "data/database/stamp_order.h"
#include "domain/enums.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtNumeric>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlek {

namespace {

// The days the triggers saw written since the watch last read; only the worker touches it.
struct DayLog {
    QSet<QString> days;
    // A written day that is no ten-character text: only a whole read places its row.
    bool everything = false;
};

template<StoredEnum E>
QString storedNames()
{
    QStringList names;
    for (const auto &entry : EnumInfo<E>::entries) {
        names.append(QLatin1Char('\'') + QLatin1String(entry.name) + QLatin1Char('\''));
    }
    return names.join(QLatin1Char(','));
}

// What the record reader refuses, in SQL: such a row is left out of the buckets as it is left
// out of the lists.
QString readableRow()
{
    QString nullableTexts;
    for (const char *column : {"category_id", "account_id", "to_account_id", "due_date", "recurrence_id", "recurrence_date",
                               "card_id", "invoice_month", "installment_group_id"}) {
        nullableTexts += QStringLiteral(" AND typeof(%1) IN ('text', 'null')").arg(QLatin1String(column));
    }
    return QStringLiteral(
               "typeof(id) = 'text' AND stamp_micros(created_at) IS NOT NULL AND stamp_micros(updated_at) IS NOT NULL"
               " AND type IN (%1) AND typeof(amount_cents) = 'integer' AND typeof(date) = 'text' AND length(date) = 10"
               " AND typeof(description) = 'text' AND typeof(notes) = 'text' AND status IN (%2)"
               " AND typeof(installment_number) IN ('integer', 'null') AND typeof(installment_count) IN ('integer', 'null')"
               " AND (payment_method IS NULL OR payment_method IN (%3))")
               .arg(storedNames<TransactionType>(), storedNames<TransactionStatus>(), storedNames<PaymentMethod>())
        + nullableTexts;
}

// Days 01–28 of a month share the bucket of the 1st (bucketDate); the query groups as it does.
const QString groupDay = QStringLiteral(
    "CASE WHEN typeof(date) = 'text' AND length(date) = 10 AND substr(date, 9, 2) BETWEEN '01' AND '28'"
    " THEN substr(date, 1, 8) || '01' ELSE date END");

// Only paid entries move balances and month figures; card entries of any status count on their
// invoice. Pending account entries are read by the pending list alone. The rows are summed as
// they are stepped: a GROUP BY would sort every row first, which costs more than reading it.
QString bucketRowsQuery(const QString &daysCondition)
{
    return QStringLiteral(
               "SELECT day, bad, type, status, account_id, to_account_id, category_id, card_id, invoice_month, amount_cents FROM ("
               "SELECT %1 AS day, CASE WHEN %2 THEN 0 ELSE rowid END AS bad, type, status, account_id, to_account_id,"
               " category_id, card_id, invoice_month, amount_cents FROM transactions WHERE deleted_at IS NULL%3)"
               " WHERE bad <> 0 OR status = 'paid' OR (card_id IS NOT NULL AND invoice_month IS NOT NULL)")
        .arg(groupDay, readableRow(), daysCondition);
}

// The columns that make a bucket's key, after the day.
constexpr int firstKeyColumn = 2;
constexpr int lastKeyColumn = 8;
constexpr int amountColumn = 9;

std::optional<QString> optionalText(const RowReader &row, int column)
{
    if (row.type(column) == RowReader::Type::null) {
        return std::nullopt;
    }
    return row.text(column);
}

}  // namespace

// The buckets and pending entries of one day (or of a month's first 28 days), and the rows of it
// that make no entry.
struct BucketGroup {
    EntryBuckets buckets;
    QList<TransactionRecord> pending;
    std::vector<qint64> unreadable;
};
// Newest day first, as the transaction list runs.
using BucketGroups = std::map<QString, BucketGroup, std::greater<>>;

namespace {

// |cents|, the minimum standing at the maximum.
qint64 magnitude(qint64 cents)
{
    return cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (cents < 0 ? -cents : cents);
}

// One bucket while its rows are stepped.
struct Sum {
    TransactionRecord record;
    qint64 count = 0;
    qint64 largest = 0;
    // Whether the exact sum is still known: past 2^63 in size it is not.
    bool exact = true;
};

void readGroups(TransactionContext &tx, const QString &daysCondition, const std::vector<SqlValue> &args, BucketGroups &groups)
{
    // Keyed by the key columns' bytes, each behind its length (a null by a length no text has):
    // one hash a row.
    std::unordered_map<std::string, Sum> sums;
    std::string key;
    tx.session().forEachRow(bucketRowsQuery(daysCondition), args, [&](const RowReader &row) {
        if (const qint64 bad = row.integer(1); bad != 0) {
            groups[row.text(0)].unreadable.push_back(bad);
            return;
        }
        key.clear();
        for (int column = 0; column <= lastKeyColumn; ++column) {
            if (column == 1) {
                continue;
            }
            if (row.type(column) == RowReader::Type::null) {
                key.append(sizeof(quint32), '\xff');
                continue;
            }
            const std::string_view bytes = row.utf8(column);
            const auto size = static_cast<quint32>(bytes.size());
            key.append(reinterpret_cast<const char *>(&size), sizeof size);
            key.append(bytes);
        }
        auto [at, fresh] = sums.try_emplace(key);
        Sum &sum = at->second;
        if (fresh) {
            TransactionRecord &record = sum.record;
            record.date = row.text(0);
            record.type = enumFromName<TransactionType>(row.text(firstKeyColumn));
            record.status = enumFromName<TransactionStatus>(row.text(3));
            record.accountId = optionalText(row, 4);
            record.toAccountId = optionalText(row, 5);
            record.categoryId = optionalText(row, 6);
            record.cardId = optionalText(row, 7);
            record.invoiceMonth = optionalText(row, 8);
        }
        const qint64 cents = row.integer(amountColumn);
        ++sum.count;
        sum.largest = std::max(sum.largest, magnitude(cents));
        sum.exact = sum.exact && !qAddOverflow(sum.record.amountCents, cents, &sum.record.amountCents);
    });
    // Each group's buckets in the order of their keys, so that any read of a day lists it alike.
    std::vector<std::pair<const std::string, Sum> *> ordered;
    ordered.reserve(sums.size());
    for (auto &entry : sums) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto *a, const auto *b) { return a->first < b->first; });
    for (auto *entry : ordered) {
        Sum &sum = entry->second;
        // A sum past the 64-bit range says, by its largest amount, that it cannot be folded exactly.
        const qint64 largest = sum.exact ? sum.largest : std::numeric_limits<qint64>::max();
        BucketGroup &group = groups[sum.record.date];
        group.buckets.append(std::move(sum.record), sum.count, largest);
    }
}

// The pending entries in their list's order, each in its day's group: the groups' own order
// (text order of their days) then keeps the whole list's.
void readPending(TransactionContext &tx, const QString &daysCondition, const std::vector<SqlValue> &args, BucketGroups &groups)
{
    Query query;
    query.where = QStringLiteral("deleted_at IS NULL AND status = ?") + daysCondition;
    query.args = {enumName(TransactionStatus::pending)};
    query.args.insert(query.args.end(), args.begin(), args.end());
    query.orderBy = QStringLiteral("date ASC, ") + byInstantDescending("created_at") + QStringLiteral(", rowid");
    // A pending row that makes no entry is among the unreadable rows of the buckets' read.
    for (TransactionRecord &entry : tx.select<TransactionRecord>(query)) {
        groups[bucketDate(entry.date)].pending.append(std::move(entry));
    }
}

// The groups the days name: a day of the 1st to the 28th stands for its month's run of them.
std::pair<QString, std::vector<SqlValue>> conditionOfGroups(const QStringList &groupKeys)
{
    QStringList terms;
    std::vector<SqlValue> args;
    for (const QString &key : groupKeys) {
        if (bucketDate(key) == key && key.endsWith(QStringLiteral("-01")) && key.size() == 10) {
            terms.append(QStringLiteral("date BETWEEN ? AND ?"));
            args.emplace_back(key);
            args.emplace_back(key.left(8) + QStringLiteral("28"));
        } else {
            terms.append(QStringLiteral("date = ?"));
            args.emplace_back(key);
        }
    }
    return {QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'), std::move(args)};
}

QString functionName(const void *state)
{
    return QStringLiteral("vorlek_touched_%1").arg(reinterpret_cast<quintptr>(state), 0, 16);
}

void recordDay(sqlite3_context *context, int, sqlite3_value **values)
{
    auto &log = **static_cast<std::shared_ptr<DayLog> *>(sqlite3_user_data(context));
    sqlite3_value *day = values[0];
    if (sqlite3_value_type(day) != SQLITE_TEXT || sqlite3_value_bytes(day) != 10) {
        log.everything = true;
    } else {
        log.days.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(day)), 10));
    }
    sqlite3_result_null(context);
}

void forgetLog(void *log)
{
    delete static_cast<std::shared_ptr<DayLog> *>(log);
}

QStringList triggerStatements()
{
    return {QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_insert AFTER INSERT ON main.transactions BEGIN SELECT %1(NEW.date); END"),
            QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_delete AFTER DELETE ON main.transactions BEGIN SELECT %1(OLD.date); END"),
            QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_update AFTER UPDATE ON main.transactions BEGIN SELECT %1(OLD.date), %1(NEW.date); END")};
}

void installTriggers(TransactionContext &tx, const QString &name, const std::shared_ptr<DayLog> &log)
{
    auto *data = new std::shared_ptr<DayLog>(log);
    const QByteArray utf8 = name.toUtf8();
    // SQLite owns `data` from here, and frees it with forgetLog even when the call fails.
    if (sqlite3_create_function_v2(tx.session().handle(), utf8.constData(), 1, SQLITE_UTF8, data, recordDay, nullptr, nullptr,
                                   forgetLog) != SQLITE_OK) {
        throw SqliteException(sqlite3_errcode(tx.session().handle()), QString::fromUtf8(sqlite3_errmsg(tx.session().handle())));
    }
    for (const QString &statement : triggerStatements()) {
        tx.customStatement(statement.arg(name));
    }
}

void dropTriggers(TransactionContext &tx, const QString &name)
{
    for (const char *kind : {"insert", "delete", "update"}) {
        tx.customStatement(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1_%2").arg(name, QLatin1String(kind)));
    }
    const QByteArray utf8 = name.toUtf8();
    sqlite3_create_function_v2(tx.session().handle(), utf8.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// What one read on the worker found: every group, or those of the keys it was asked for (a key
// without a group lost its last row).
struct BucketsRead {
    bool whole = true;
    QStringList keys;
    BucketGroups groups;
};

}  // namespace

struct LedgerBucketsWatch::State {
    QPointer<AppDatabase> database;
    OnBuckets onBuckets;
    OnError onError;
    std::shared_ptr<DayLog> log = std::make_shared<DayLog>();
    bool active = true;
    bool installed = false;
    bool reading = false;
    bool readAgain = false;
    bool readWhole = true;
    BucketGroups groups;
    std::vector<qint64> unreadable;
};

namespace {

using State = LedgerBucketsWatch::State;

BucketsRead readOnWorker(TransactionContext &tx, const QString &name, const std::shared_ptr<DayLog> &log, bool install,
                         bool whole)
{
    if (install) {
        installTriggers(tx, name, log);
    }
    DayLog touched = std::exchange(*log, {});
    BucketsRead read;
    read.whole = whole || touched.everything;
    if (read.whole) {
        readGroups(tx, {}, {}, read.groups);
        readPending(tx, {}, {}, read.groups);
        return read;
    }
    QSet<QString> keys;
    for (const QString &day : std::as_const(touched.days)) {
        keys.insert(bucketDate(day));
    }
    read.keys = QStringList(keys.cbegin(), keys.cend());
    if (!read.keys.isEmpty()) {
        auto [condition, args] = conditionOfGroups(read.keys);
        readGroups(tx, condition, args, read.groups);
        readPending(tx, condition, args, read.groups);
    }
    return read;
}

void publish(State &state)
{
    LedgerSummary summary;
    EntryBuckets &all = summary.buckets;
    std::vector<qint64> unreadable;
    for (const auto &[day, group] : state.groups) {
        all.sums.append(group.buckets.sums);
        all.counts.append(group.buckets.counts);
        all.largestCents.append(group.buckets.largestCents);
        unreadable.insert(unreadable.end(), group.unreadable.begin(), group.unreadable.end());
    }
    // Earliest first, where the groups run newest first.
    for (auto group = state.groups.crbegin(); group != state.groups.crend(); ++group) {
        summary.pending.append(group->second.pending);
    }
    std::sort(unreadable.begin(), unreadable.end());
    unreadable.erase(std::unique(unreadable.begin(), unreadable.end()), unreadable.end());
    if (unreadable != state.unreadable && state.database) {
        state.unreadable = unreadable;
        state.database->noteUnreadableRows(&state, "transactions", std::move(unreadable));
    }
    if (state.onBuckets) {
        state.onBuckets(summary);
    }
}

QCoro::Task<void> read(std::shared_ptr<State> state)
{
    state->reading = true;  // already so when the read was queued
    while (state->active && state->database) {
        const bool whole = std::exchange(state->readWhole, false) || !state->installed;
        const bool install = !state->installed;
        state->readAgain = false;
        try {
            auto task = state->database->transaction([name = functionName(state.get()), log = state->log, install, whole](
                                                         TransactionContext &tx) { return readOnWorker(tx, name, log, install, whole); });
            BucketsRead fresh = co_await std::move(task);
            state->installed = true;
            if (!state->active) {
                break;
            }
            if (fresh.whole) {
                state->groups = std::move(fresh.groups);
            } else {
                for (const QString &key : std::as_const(fresh.keys)) {
                    state->groups.erase(key);
                }
                state->groups.merge(fresh.groups);
            }
            if (fresh.whole || !fresh.keys.isEmpty()) {
                publish(*state);
            }
        } catch (...) {
            // The next commit reads again, whole.
            state->readWhole = true;
            if (state->active && state->onError) {
                state->onError(std::current_exception());
            }
        }
        if (!state->readAgain) {
            break;
        }
    }
    state->reading = false;
}

void onCommit(const std::shared_ptr<State> &state, const ChangeSet &changes)
{
    const auto found = changes.constFind(QStringLiteral("transactions"));
    if (found == changes.constEnd()) {
        return;
    }
    state->readWhole = state->readWhole || found->allRows;
    if (state->reading) {
        state->readAgain = true;
        return;
    }
    state->reading = true;
    QMetaObject::invokeMethod(state->database, [state] { read(state); }, Qt::QueuedConnection);
}

QCoro::Task<void> uninstall(QPointer<AppDatabase> database, QString name)
{
    try {
        if (database && !database->isClosed()) {
            co_await database->transaction([name](TransactionContext &tx) { dropTriggers(tx, name); });
        }
    } catch (...) {
        // A closing database takes its temporary triggers with it.
    }
}

}  // namespace

LedgerBucketsWatch::LedgerBucketsWatch(LedgerBucketsWatch &&other) noexcept
    : _state(std::move(other._state)), _link(std::exchange(other._link, {}))
{
}

LedgerBucketsWatch &LedgerBucketsWatch::operator=(LedgerBucketsWatch &&other) noexcept
{
    stop();
    _state = std::move(other._state);
    _link = std::exchange(other._link, {});
    return *this;
}

LedgerBucketsWatch::~LedgerBucketsWatch()
{
    stop();
}

LedgerBucketsWatch LedgerBucketsWatch::start(AppDatabase &db, OnBuckets onBuckets, OnError onError)
{
    LedgerBucketsWatch watch;
    watch._state = std::make_shared<State>();
    watch._state->database = &db;
    watch._state->onBuckets = std::move(onBuckets);
    watch._state->onError = std::move(onError);
    watch._link = QObject::connect(&db, &AppDatabase::changesCommitted, &db,
                                   [state = watch._state](const std::shared_ptr<const ChangeSet> &changes) { onCommit(state, *changes); });
    read(watch._state);
    return watch;
}

void LedgerBucketsWatch::stop()
{
    if (!_state) {
        return;
    }
    _state->active = false;
    QObject::disconnect(_link);
    if (_state->database) {
        if (!_state->unreadable.empty()) {
            _state->database->noteUnreadableRows(_state.get(), "transactions", {});
        }
        uninstall(_state->database, functionName(_state.get()));
    }
    _state.reset();
}

EntryBuckets readEntryBuckets(TransactionContext &tx)
{
    BucketGroups groups;
    readGroups(tx, {}, {}, groups);
    EntryBuckets all;
    for (const auto &[day, group] : groups) {
        all.sums.append(group.buckets.sums);
        all.counts.append(group.buckets.counts);
        all.largestCents.append(group.buckets.largestCents);
    }
    return all;
}

}  // namespace vorlek
