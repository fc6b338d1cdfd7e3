#include "data/repositories/ledger_buckets.h"

#include "core/free_memory.h"
#include "core/huge_pages.h"
#include "data/database/read_helper.h"
#include "data/database/read_runs.h"
#include "data/database/readable_entry.h"
#include "data/database/sqlite_exception.h"
#include "domain/enums.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QtNumeric>

#include <QCoroTimer>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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

// Only paid entries move balances and month figures; card entries of any status count on their
// invoice; pending entries are listed for the pending list. One read of each row's own columns
// serves all of it: whether the reader accepts the row (the test entry_readable makes, here over
// the columns read), its key and amount, and a pending row's record (a second read of those rows
// by rowid would decrypt most of the table's pages again). Every row the reader accepts is paid
// or pending. The rows are summed as they are stepped: a GROUP BY would sort every row first,
// which costs more than reading it.
QString bucketRowsQuery(const QString &daysCondition)
{
    return QStringLiteral("SELECT rowid, %1 FROM transactions WHERE deleted_at IS NULL%2")
        .arg(TransactionContext::recordColumns<TransactionRecord>(), daysCondition);
}

// The fields of a bucket's key beside its day, in the key's order.
constexpr std::array<const char *, 7> keyFields{"type", "status", "account_id", "to_account_id", "category_id", "card_id",
                                                "invoice_month"};
constexpr int fieldCount = static_cast<int>(keyFields.size());
// The row: its rowid, then the record's columns.
constexpr int rowidColumn = 0;
constexpr int recordColumn = 1;

// Where the pass finds each thing it reads in its row.
struct PassColumns {
    int day = 0;
    int status = 0;
    int card = 0;
    int invoice = 0;
    int amount = 0;
    std::array<int, fieldCount> fields{};
    ReadableEntryColumns readable{};
    int count = 0;
};

const PassColumns &passColumns()
{
    static const PassColumns columns = [] {
        const TableDescriptor &table = RecordTraits<TransactionRecord>::table;
        const auto at = [](const char *name) { return recordColumn + RecordTraits<TransactionRecord>::table.columnIndex(name); };
        PassColumns found;
        found.day = at("date");
        found.status = at("status");
        found.card = at("card_id");
        found.invoice = at("invoice_month");
        found.amount = at("amount_cents");
        for (std::size_t field = 0; field < keyFields.size(); ++field) {
            found.fields[field] = at(keyFields[field]);
        }
        // The record holds every column the test looks at.
        found.readable = *readableEntryColumnsIn(table, recordColumn);
        found.count = recordColumn + static_cast<int>(table.columns.size());
        return found;
    }();
    return columns;
}

constexpr quint32 nullField = 0xffffffff;

// |cents|, the minimum standing at the maximum.
qint64 magnitude(qint64 cents)
{
    return cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (cents < 0 ? -cents : cents);
}

// A key's fields from `fieldAt(i)`, the text of the i-th of keyFields (none for a null).
template<typename FieldAt>
BucketKey keyFieldsOf(FieldAt &&fieldAt)
{
    return {.type = enumFromName<TransactionType>(fieldAt(0).value_or(QString())),
            .status = enumFromName<TransactionStatus>(fieldAt(1).value_or(QString())),
            .accountId = fieldAt(2),
            .toAccountId = fieldAt(3),
            .categoryId = fieldAt(4),
            .cardId = fieldAt(5),
            .invoiceMonth = fieldAt(6)};
}

// The fields of a bucket's key after its day, as bytes: each field behind its length, a null by a
// length no text has. Byte order is the buckets' order within a day.
BucketKey fieldsOfKey(std::string_view key)
{
    std::vector<std::optional<QString>> fields;
    std::size_t at = 0;
    while (at + sizeof(quint32) <= key.size()) {
        quint32 size = 0;
        std::memcpy(&size, key.data() + at, sizeof size);
        at += sizeof size;
        if (size == nullField) {
            fields.emplace_back();
            continue;
        }
        fields.emplace_back(QString::fromUtf8(key.data() + at, static_cast<qsizetype>(size)));
        at += size;
    }
    return keyFieldsOf([&fields](std::size_t at) { return fields.at(at); });
}

// Every key met, once: a part names its key by index, and each key's fields are made once,
// however many days and buckets share them.
class KeyTable {
public:
    KeyTable() = default;
    // The index views the keys' own bytes: a copy's would view the original's.
    KeyTable(const KeyTable &) = delete;
    KeyTable &operator=(const KeyTable &) = delete;
    KeyTable(KeyTable &&) = default;
    KeyTable &operator=(KeyTable &&) = default;
    // The keys of `bytes`, each distinct, with their `fields`, in that order.
    KeyTable(std::vector<std::string> bytes, QList<BucketKey> fields) : _fields(std::move(fields))
    {
        _index.reserve(bytes.size());
        for (std::string &each : bytes) {
            _bytes.push_back(std::move(each));
            _index.emplace(_bytes.back(), static_cast<int>(_bytes.size()) - 1);
        }
    }

    int intern(std::string_view bytes) { return intern(bytes, [bytes] { return fieldsOfKey(bytes); }); }
    // `makeFields` gives the key's fields, should the key be new.
    template<typename MakeFields>
    int intern(std::string_view bytes, MakeFields &&makeFields)
    {
        if (const auto found = _index.find(bytes); found != _index.end()) {
            return found->second;
        }
        const int key = size();
        _bytes.emplace_back(bytes);
        _fields.append(makeFields());
        _index.emplace(_bytes.back(), key);
        return key;
    }
    void reserve(std::size_t keys)
    {
        _index.reserve(keys);
        _fields.reserve(static_cast<qsizetype>(keys));
    }
    const std::string &bytes(int key) const { return _bytes[static_cast<std::size_t>(key)]; }
    int size() const { return static_cast<int>(_bytes.size()); }
    const BucketKey &fields(int key) const { return _fields.at(key); }
    // Every key's fields by its index, as the buckets name them (shared, not copied).
    const QList<BucketKey> &allFields() const { return _fields; }

private:
    // A deque never moves its texts, so the index can view them.
    std::deque<std::string> _bytes;
    QList<BucketKey> _fields;
    std::unordered_map<std::string_view, int> _index;
};

// The sum of one bucket's rows on one day (or of its days in a group).
struct Part {
    int key = 0;
    // Whether the exact sum is still known: past 2^63 in size it is not.
    bool exact = true;
    qint64 count = 0;
    qint64 cents = 0;
    qint64 largest = 0;

    void add(qint64 entries, qint64 amount, qint64 size, bool known)
    {
        count += entries;
        largest = std::max(largest, size);
        exact = exact && known && !qAddOverflow(cents, amount, &cents);
    }
};

// What one day holds: its parts and its rows that make no entry. Kept compact, since a profile
// has a few hundred parts a month.
struct Day {
    std::vector<Part> parts;
    std::vector<qint64> unreadable;
};
// Newest day first, as the transaction list runs.
using Days = std::map<QString, Day, std::greater<>>;

// The texts of the key columns, each distinct one once: a row's key is then a few numbers, found
// with no allocation per row. A profile has a few thousand days and a few dozen accounts,
// categories and cards, so the texts stay few however many rows there are.
class TextIds {
public:
    TextIds() : _last(static_cast<std::size_t>(passColumns().count)) {}

    // The id of the column's text in the row; nullField for a null.
    quint32 idOf(const RowReader &row, int column)
    {
        if (row.type(column) == RowReader::Type::null) {
            return nullField;
        }
        const std::string_view bytes = row.utf8(column);
        // Neighbouring rows often repeat a column's text.
        Last &last = _last[static_cast<std::size_t>(column)];
        if (last.id != nullField && text(last.id) == bytes) {
            return last.id;
        }
        last.id = find(bytes);
        return last.id;
    }

    // The id of `bytes`, which becomes a text of this table if it was none.
    quint32 idOfText(std::string_view bytes) { return find(bytes); }

    std::string_view text(quint32 id) const { return _texts[id]; }
    std::size_t size() const { return _texts.size(); }

private:
    struct Last {
        quint32 id = nullField;
    };
    // An open table of ids by a hash of eight bytes at a time: texts are short, and a pass looks
    // up a few per row.
    struct Slot {
        std::uint64_t hash = 0;
        quint32 id = nullField;
    };

    static std::uint64_t hashOf(std::string_view bytes)
    {
        std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ bytes.size();
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
            hash ^= hash >> 32;
        }
        std::uint64_t tail = 0;
        if (at < bytes.size()) {
            std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
        }
        hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ULL;
        return hash ^ (hash >> 29);
    }

    quint32 find(std::string_view bytes)
    {
        const std::uint64_t hash = hashOf(bytes);
        std::size_t slot = hash & (_slots.size() - 1);
        while (_slots[slot].id != nullField) {
            if (_slots[slot].hash == hash && text(_slots[slot].id) == bytes) {
                return _slots[slot].id;
            }
            slot = (slot + 1) & (_slots.size() - 1);
        }
        const auto id = static_cast<quint32>(_texts.size());
        _texts.emplace_back(bytes);
        _slots[slot] = {.hash = hash, .id = id};
        if (_texts.size() * 2 > _slots.size()) {
            grow();
        }
        return id;
    }

    void grow()
    {
        std::vector<Slot> table(_slots.size() * 2);
        for (const Slot &entry : _slots) {
            if (entry.id == nullField) {
                continue;
            }
            std::size_t slot = entry.hash & (table.size() - 1);
            while (table[slot].id != nullField) {
                slot = (slot + 1) & (table.size() - 1);
            }
            table[slot] = entry;
        }
        _slots = std::move(table);
    }

    std::vector<std::string> _texts;
    std::vector<Slot> _slots = std::vector<Slot>(256);
    std::vector<Last> _last;
};

// A key's fields in one pass: each field's text id (nullField for a null).
using Fields = std::array<quint32, fieldCount>;

struct FieldsHash {
    std::size_t operator()(const Fields &fields) const
    {
        std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
        for (const quint32 field : fields) {
            hash = (hash ^ field) * 0xff51afd7ed558ccdULL;
            hash ^= hash >> 32;
        }
        return static_cast<std::size_t>(hash);
    }
};

// One row a pass counts: its day (its text's id, or once the readers' shares are one, the
// day's place among the pass's days), its key (the place of its fields) and its amount.
struct PassEntry {
    quint32 day = 0;
    quint32 key = 0;
    qint64 cents = 0;
};

// The entries of one pass, in the order it met them. Few rows share a day and every field, so
// finding a row's sum by day and key would cost a cache miss per row to merge next to nothing:
// the entries are summed once the pass is over, and kept small until then, since fresh memory
// costs a page fault per 4 KiB.
class PassEntries {
public:
    // Room for `rows` entries at once: growing by doubling would write each entry again and
    // fault in fresh pages on every step. Room never used is never touched, so it costs no
    // memory but for the rest of a huge page the pass reached.
    void reserve(std::size_t rows)
    {
        _entries.reserve(rows);
        adviseHugePages(_entries.data(), _entries.capacity() * sizeof(PassEntry));
    }

    void add(const PassEntry &entry)
    {
        // The room ahead is faulted in a slice at a time, as the pass comes to it: only the part
        // the pass fills becomes resident.
        if (_entries.size() == _faultedIn && _entries.size() < _entries.capacity()) {
            const std::size_t slice = std::min(sliceEntries, _entries.capacity() - _entries.size());
            faultInAtOnce(_entries.data() + _entries.size(), slice * sizeof(PassEntry));
            _faultedIn += slice;
        }
        _entries.push_back(entry);
    }

    // The entries; they leave the pass.
    std::vector<PassEntry> take()
    {
        _faultedIn = 0;
        return std::exchange(_entries, {});
    }

private:
    // Each reader of a shared pass fills about half its room: a slice far past what it fills
    // would fault in pages for nothing.
    static constexpr std::size_t sliceEntries = (std::size_t(64) << 10) / sizeof(PassEntry);
    std::vector<PassEntry> _entries;
    std::size_t _faultedIn = 0;
};

// A key's fields as the key table holds them: each field behind its length, a null by a length
// no text has.
std::string fieldBytes(const Fields &fields, const TextIds &texts)
{
    std::string bytes;
    for (const quint32 field : fields) {
        if (field == nullField) {
            bytes.append(reinterpret_cast<const char *>(&nullField), sizeof nullField);
            continue;
        }
        const std::string_view text = texts.text(field);
        const auto size = static_cast<quint32>(text.size());
        bytes.append(reinterpret_cast<const char *>(&size), sizeof size);
        bytes.append(text);
    }
    return bytes;
}

// Each text of a pass as a QString, made once: the records of many keys share an account's or a
// category's id.
class TextStrings {
public:
    explicit TextStrings(const TextIds &texts) : _texts(texts), _strings(texts.size()) {}

    std::optional<QString> of(quint32 id)
    {
        if (id == nullField) {
            return std::nullopt;
        }
        std::optional<QString> &string = _strings[id];
        if (!string) {
            const std::string_view text = _texts.text(id);
            string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        return string;
    }

private:
    const TextIds &_texts;
    std::vector<std::optional<QString>> _strings;
};

// A key's fields from the pass's texts, as fieldsOfKey reads them from the key's bytes.
BucketKey fieldsOfTexts(const Fields &fields, TextStrings &strings)
{
    return keyFieldsOf([&](std::size_t at) { return strings.of(fields[at]); });
}

// Where a pending entry stands in its list: earliest date first (by the date's bytes, as SQL
// orders text), then newest created, then rowid.
struct PendingPlace {
    std::string date;
    qint64 created = 0;
    qint64 rowid = 0;

    friend bool operator<(const PendingPlace &a, const PendingPlace &b)
    {
        if (a.date != b.date) {
            return a.date < b.date;
        }
        if (a.created != b.created) {
            return a.created > b.created;
        }
        return a.rowid < b.rowid;
    }
};

// Room for `size` records about to be written from first to last, in memory most likely fresh:
// a list of tens of thousands of entries faults in whole huge pages a few times where small ones
// would fault in thousands.
void reserveFreshRecords(QList<TransactionRecord> &records, qsizetype size)
{
    records.reserve(size);
    adviseHugePages(records.constData(), static_cast<std::size_t>(records.capacity()) * sizeof(TransactionRecord));
    faultInAtOnce(records.constData(), static_cast<std::size_t>(size) * sizeof(TransactionRecord));
}

// The live pending entries in their list's order, each with its place. The summary shares the
// list itself, so the watch holds the entries once.
struct PendingList {
    QList<TransactionRecord> entries;
    std::vector<PendingPlace> places;

    // Whether the entries of `days` are `fresh`, in its order: a save of a paid entry leaves
    // them so, and then the list need not be made again.
    bool holdsForDays(const QSet<QString> &days, const PendingList &fresh) const
    {
        qsizetype next = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!days.contains(entries[i].date)) {
                continue;
            }
            if (next == fresh.entries.size() || places[static_cast<std::size_t>(i)].rowid != fresh.places[static_cast<std::size_t>(next)].rowid
                || !(entries[i] == fresh.entries[next])) {
                return false;
            }
            ++next;
        }
        return next == fresh.entries.size();
    }

    // This list without the entries of `days`, with `fresh` (those days' entries) merged in.
    PendingList replacingDays(const QSet<QString> &days, PendingList fresh) const
    {
        PendingList merged;
        // Fresh memory on every save.
        reserveFreshRecords(merged.entries, entries.size() + fresh.entries.size());
        merged.places.reserve(places.size() + fresh.places.size());
        qsizetype next = 0;
        const auto takeFreshBefore = [&](const PendingPlace *place) {
            while (next < fresh.entries.size() && (!place || fresh.places[static_cast<std::size_t>(next)] < *place)) {
                merged.entries.append(std::move(fresh.entries[next]));
                merged.places.push_back(std::move(fresh.places[static_cast<std::size_t>(next)]));
                ++next;
            }
        };
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (days.contains(entries[i].date)) {
                continue;
            }
            const PendingPlace &place = places[static_cast<std::size_t>(i)];
            takeFreshBefore(&place);
            merged.entries.append(entries[i]);
            merged.places.push_back(place);
        }
        takeFreshBefore(nullptr);
        return merged;
    }
};

// The pending entries in their list's order, with their rowids beside them.
PendingList pendingInOrder(QList<TransactionRecord> records, const std::vector<qint64> &rowids)
{
    std::vector<std::pair<PendingPlace, qsizetype>> order;
    order.reserve(rowids.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TransactionRecord &entry = records[i];
        order.emplace_back(PendingPlace{entry.date.toStdString(), entry.createdAt.microsecondsSinceEpoch(), rowids[static_cast<std::size_t>(i)]}, i);
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The records are put in order where they are, cycle by cycle: a list of them made anew
    // would be fresh memory, a page fault every eight records.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        TransactionRecord first = std::move(records[static_cast<qsizetype>(start)]);
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(order[at].second);
            if (from == start) {
                records[static_cast<qsizetype>(at)] = std::move(first);
                break;
            }
            records[static_cast<qsizetype>(at)] = std::move(records[static_cast<qsizetype>(from)]);
            at = from;
        }
    }
    PendingList list;
    list.entries = std::move(records);
    list.places.reserve(order.size());
    for (auto &[place, index] : order) {
        list.places.push_back(std::move(place));
    }
    return list;
}

}  // namespace

// The parts of one day (or of a month's first 28 days), and the rows of it that make no entry.
struct BucketGroup {
    std::vector<Part> parts;
    std::vector<qint64> unreadable;

    bool empty() const { return parts.empty() && unreadable.empty(); }
};
// Newest day first, as the transaction list runs.
using BucketGroups = std::map<QString, BucketGroup, std::greater<>>;

namespace {

// What one reader of a pass found, in the terms of its own texts: its entries, their keys the
// places of their fields in `fields`.
struct ReaderPass {
    TextIds texts;
    std::vector<Fields> fields;
    std::unordered_map<Fields, quint32, FieldsHash> placeOf;
    std::vector<PassEntry> entries;
    std::vector<std::pair<QString, qint64>> unreadable;
    PendingList pending;
};

// What one pass over the rows found, over a key table of its own: every day it met, newest
// first, and its entries (their `day` the day's place here, in no order), and the rows that
// make no entry.
struct PassDays {
    std::vector<QString> days;
    std::vector<PassEntry> entries;
    std::vector<std::pair<QString, qint64>> unreadable;
};

struct PassFound {
    KeyTable keys;
    PassDays days;
    PendingList pending;
    // A whole pass's groups of its days.
    BucketGroups groups;
};

// What one pass over a run of rows found, in the terms of its own texts.
class PassState {
public:
    // Room for every row of a pass of about `rows` rows, and for its pending entries, a few in
    // a hundred: a list grown by doubling would be written again into fresh memory at each step.
    // Room never written is never touched.
    void expect(qsizetype rows)
    {
        _entries.reserve(static_cast<std::size_t>(rows));
        _pending.reserve(rows / 8);
    }

    void read(TransactionContext &tx, const QString &query, const std::vector<SqlValue> &args)
    {
        tx.session().forEachRow(query, args, [&](const RowReader &row) { take(tx, row); });
    }

    // This reader's share; each reader of a pass orders its pending entries at once.
    ReaderPass finish()
    {
        ReaderPass pass;
        pass.texts = std::move(_texts);
        pass.fields = std::move(_fields);
        pass.placeOf = std::move(_placeOf);
        pass.entries = _entries.take();
        pass.unreadable = std::move(_unreadable);
        pass.pending = pendingInOrder(std::move(_pending), _pendingRowids);
        return pass;
    }

private:
    void take(TransactionContext &tx, const RowReader &row)
    {
        const PassColumns &at = passColumns();
        const qint64 rowid = row.integer(rowidColumn);
        if (!isReadableEntryRow(row, at.readable)) {
            _unreadable.emplace_back(row.text(at.day), rowid);
            return;
        }
        const bool paid = row.utf8(at.status) == "paid";
        if (!paid) {
            if (tx.readRecordAt(_pending.emplace_back(), row, recordColumn, rowid)) {
                _pendingRowids.push_back(rowid);
            } else {
                _pending.removeLast();
            }
        }
        const bool onInvoice = row.type(at.card) != RowReader::Type::null && row.type(at.invoice) != RowReader::Type::null;
        if (!paid && !onInvoice) {
            return;
        }
        Fields fields;
        for (std::size_t field = 0; field < at.fields.size(); ++field) {
            fields[field] = _texts.idOf(row, at.fields[field]);
        }
        // The distinct fields are few (a few per account, category and card month), so their
        // table stays in the cache however many rows there are.
        const auto [place, fresh] = _placeOf.try_emplace(fields, static_cast<quint32>(_fields.size()));
        if (fresh) {
            _fields.push_back(fields);
        }
        _entries.add({.day = _texts.idOf(row, at.day), .key = place->second, .cents = row.integer(at.amount)});
    }

    PassEntries _entries;
    TextIds _texts;
    std::vector<Fields> _fields;
    std::unordered_map<Fields, quint32, FieldsHash> _placeOf;
    std::vector<std::pair<QString, qint64>> _unreadable;
    QList<TransactionRecord> _pending;
    std::vector<qint64> _pendingRowids;
};

// Each key's place in the keys' bytes order: a whole grouping sorts by it, not by the bytes.
std::vector<int> placesInByteOrder(const std::vector<std::string> &keys)
{
    std::vector<int> byBytes(keys.size());
    std::iota(byBytes.begin(), byBytes.end(), 0);
    std::sort(byBytes.begin(), byBytes.end(), [&keys](int a, int b) { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
    std::vector<int> places(byBytes.size());
    for (std::size_t place = 0; place < byBytes.size(); ++place) {
        places[static_cast<std::size_t>(byBytes[place])] = static_cast<int>(place);
    }
    return places;
}

// Puts the entries of each group together, groups in rank order (`groupOf[entry.day]`), in
// place: the entries a pass keeps are the largest thing it holds. Gives where each group's
// entries begin, and their end last.
std::vector<std::size_t> partitionByGroup(std::vector<PassEntry> &entries, const std::vector<quint32> &groupOf, std::size_t groups)
{
    std::vector<std::size_t> starts(groups + 1, 0);
    for (const PassEntry &entry : entries) {
        ++starts[groupOf[entry.day] + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t group = 0; group < groups; ++group) {
        // Each entry out of place goes to its group's next free place, swapping in the entry
        // there, until this place holds one of this group.
        while (next[group] < starts[group + 1]) {
            PassEntry &here = entries[next[group]];
            const quint32 belongs = groupOf[here.day];
            if (belongs == group) {
                ++next[group];
            } else {
                std::swap(here, entries[next[belongs]++]);
            }
        }
    }
    return starts;
}

// The parts of a run of entries ordered by key: one per key, its entries added in the run's order.
std::vector<Part> summedByKey(std::span<const PassEntry> run)
{
    std::size_t keys = 0;
    for (std::size_t at = 0; at < run.size(); ++at) {
        keys += at == 0 || run[at].key != run[at - 1].key ? 1 : 0;
    }
    std::vector<Part> parts;
    parts.reserve(keys);
    for (const PassEntry &entry : run) {
        if (parts.empty() || parts.back().key != static_cast<int>(entry.key)) {
            parts.push_back(Part{.key = static_cast<int>(entry.key)});
        }
        parts.back().add(1, entry.cents, magnitude(entry.cents), true);
    }
    return parts;
}

// The groups of a pass's days, newest first: the entries of a group's days summed by key, in the
// keys' byte order, a key's entries added in their days' order, oldest first, as groupInOrder
// adds them. Each day's group is found by name: a damaged row's day that is no date can sort
// among a month's days without being one of them. Orders the entries to that end.
BucketGroups groupsOfDays(PassDays &found, const std::vector<int> &bytesOrder)
{
    std::map<QString, quint32, std::greater<>> rankOf;
    std::vector<QString> groupOfDay;
    groupOfDay.reserve(found.days.size());
    for (const QString &day : found.days) {
        // Newest first, most days share the group of the day before.
        if (groupOfDay.empty() || !inBucket(day, groupOfDay.back())) {
            groupOfDay.push_back(bucketDate(day));
            rankOf.emplace(groupOfDay.back(), 0);
        } else {
            groupOfDay.push_back(groupOfDay.back());
        }
    }
    std::vector<QString> groupOfUnreadable;
    groupOfUnreadable.reserve(found.unreadable.size());
    for (const auto &[day, rowid] : found.unreadable) {
        groupOfUnreadable.push_back(bucketDate(day));
        rankOf.emplace(groupOfUnreadable.back(), 0);
    }
    quint32 next = 0;
    for (auto &[name, rank] : rankOf) {
        rank = next++;
    }
    std::vector<quint32> groupRank(found.days.size());
    for (std::size_t day = 0; day < groupOfDay.size(); ++day) {
        groupRank[day] = day > 0 && groupOfDay[day] == groupOfDay[day - 1] ? groupRank[day - 1] : rankOf.find(groupOfDay[day])->second;
    }

    // By group, then key, then day from the oldest (the highest place): first each group's
    // entries together, where they lie, then each group's sorted on its own, a few hundred
    // entries where one sort of them all would take twice the steps.
    const std::vector<std::size_t> groupStarts = partitionByGroup(found.entries, groupRank, rankOf.size());
    const auto keyPlace = [&bytesOrder](const PassEntry &entry) { return bytesOrder[entry.key]; };
    std::vector<BucketGroup> byRank(rankOf.size());
    for (std::size_t rank = 0; rank < byRank.size(); ++rank) {
        const std::span<PassEntry> group(found.entries.data() + groupStarts[rank], groupStarts[rank + 1] - groupStarts[rank]);
        std::sort(group.begin(), group.end(), [&](const PassEntry &a, const PassEntry &b) {
            return a.key != b.key ? keyPlace(a) < keyPlace(b) : a.day > b.day;
        });
        byRank[rank].parts = summedByKey(group);
    }
    for (std::size_t row = 0; row < found.unreadable.size(); ++row) {
        byRank[rankOf.find(groupOfUnreadable[row])->second].unreadable.push_back(found.unreadable[row].second);
    }
    BucketGroups groups;
    for (auto &[name, rank] : rankOf) {
        groups.emplace_hint(groups.end(), name, std::move(byRank[rank]));
    }
    return groups;
}

// Two lists of pending entries, each in the list's order, as one.
PendingList mergedPending(PendingList first, PendingList second)
{
    PendingList list;
    reserveFreshRecords(list.entries, first.entries.size() + second.entries.size());
    list.places.reserve(first.places.size() + second.places.size());
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < first.places.size() || b < second.places.size()) {
        const bool fromSecond = a == first.places.size() || (b < second.places.size() && second.places[b] < first.places[a]);
        PendingList &from = fromSecond ? second : first;
        std::size_t &at = fromSecond ? b : a;
        list.entries.append(std::move(from.entries[static_cast<qsizetype>(at)]));
        list.places.push_back(std::move(from.places[at]));
        ++at;
    }
    return list;
}

// The days of `entries` (each day by its text's id), newest first; each entry's day becomes its
// place among them.
std::vector<QString> rankDays(const TextIds &texts, std::vector<PassEntry> &entries)
{
    std::vector<qint32> placeOf(texts.size(), -1);
    std::vector<std::pair<QString, quint32>> named;
    for (const PassEntry &entry : entries) {
        if (placeOf[entry.day] < 0) {
            placeOf[entry.day] = 0;
            const std::string_view text = texts.text(entry.day);
            named.emplace_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), entry.day);
        }
    }
    // As the days' map orders them.
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<QString> days;
    days.reserve(named.size());
    for (auto &[name, day] : named) {
        placeOf[day] = static_cast<qint32>(days.size());
        days.push_back(std::move(name));
    }
    for (PassEntry &entry : entries) {
        entry.day = static_cast<quint32>(placeOf[entry.day]);
    }
    return days;
}

// The readers' shares of a pass in one reader's terms, all but the days' order and the keys.
struct JoinedPass {
    TextIds texts;
    std::vector<Fields> fields;
    PassDays days;
    PendingList pending;
    PendingList otherPending;
};

// The other reader's texts, fields and days named as `first` names them, its entries joined to
// `first`'s.
JoinedPass joinedShares(ReaderPass first, std::optional<ReaderPass> second)
{
    if (second) {
        std::vector<quint32> textOf(second->texts.size());
        for (std::size_t id = 0; id < textOf.size(); ++id) {
            textOf[id] = first.texts.idOfText(second->texts.text(static_cast<quint32>(id)));
        }
        std::vector<quint32> keyOf(second->fields.size());
        for (std::size_t place = 0; place < keyOf.size(); ++place) {
            Fields named = second->fields[place];
            for (quint32 &field : named) {
                field = field == nullField ? nullField : textOf[field];
            }
            const auto [at, fresh] = first.placeOf.try_emplace(named, static_cast<quint32>(first.fields.size()));
            if (fresh) {
                first.fields.push_back(named);
            }
            keyOf[place] = at->second;
        }
        first.entries.reserve(first.entries.size() + second->entries.size());
        faultInAtOnce(first.entries.data() + first.entries.size(), second->entries.size() * sizeof(PassEntry));
        for (PassEntry entry : second->entries) {
            first.entries.push_back({.day = textOf[entry.day], .key = keyOf[entry.key], .cents = entry.cents});
        }
        second->entries = {};
        first.unreadable.insert(first.unreadable.end(), second->unreadable.begin(), second->unreadable.end());
    }
    JoinedPass joined;
    joined.texts = std::move(first.texts);
    joined.fields = std::move(first.fields);
    joined.days.entries = std::move(first.entries);
    joined.days.unreadable = std::move(first.unreadable);
    joined.pending = std::move(first.pending);
    if (second) {
        joined.otherPending = std::move(second->pending);
    }
    return joined;
}

// Each key's fields as the key table holds them, by place.
std::vector<std::string> keyBytesOf(const std::vector<Fields> &fields, const TextIds &texts)
{
    std::vector<std::string> bytes;
    bytes.reserve(fields.size());
    for (const Fields &each : fields) {
        bytes.push_back(fieldBytes(each, texts));
    }
    return bytes;
}

// Each key's fields as the buckets name them, by place.
QList<BucketKey> keyFieldsOf(const std::vector<Fields> &fields, const TextIds &texts)
{
    TextStrings strings(texts);
    QList<BucketKey> keys;
    keys.reserve(static_cast<qsizetype>(fields.size()));
    for (const Fields &each : fields) {
        keys.append(fieldsOfTexts(each, strings));
    }
    return keys;
}

// What the joined shares found: its days ordered by name, its keys in one table (distinct fields
// make distinct keys, so each key's index is its fields' place), its pending entries merged and,
// when `grouped`, its groups. With a helper, the helper merges the pending entries and makes the
// keys' fields while this thread orders the days and sums the groups.
PassFound foundIn(JoinedPass joined, ReadHelper *helper, bool grouped)
{
    PendingList pending;
    QList<BucketKey> fields;
    bool begun = false;
    const auto helperShare = [&] {
        begun = true;
        pending = mergedPending(std::move(joined.pending), std::move(joined.otherPending));
        fields = keyFieldsOf(joined.fields, joined.texts);
    };
    // Both only read the texts and fields: the helper's share and this one touch apart.
    HelperWait shared(helper ? helper->run([&](SqlSession &) { helperShare(); }) : std::future<void>());
    PassFound found;
    found.days = std::move(joined.days);
    found.days.days = rankDays(joined.texts, found.days.entries);
    std::vector<std::string> bytes = keyBytesOf(joined.fields, joined.texts);
    if (grouped) {
        found.groups = groupsOfDays(found.days, placesInByteOrder(bytes));
    }
    try {
        shared.get();
    } catch (...) {
        // A helper that could not take its share left it whole; one that failed in it fails
        // the pass.
        if (begun) {
            throw;
        }
    }
    if (!begun) {
        helperShare();
    }
    found.keys = KeyTable(std::move(bytes), std::move(fields));
    found.pending = std::move(pending);
    return found;
}

// The days' map of what a pass found: each day's entries summed by key, so that what the watch
// keeps for as long as the profile is open grows with the keys of each day rather than with
// its rows.
Days daysOf(PassDays found)
{
    std::vector<PassEntry> &entries = found.entries;
    std::sort(entries.begin(), entries.end(), [](const PassEntry &a, const PassEntry &b) {
        return a.day != b.day ? a.day < b.day : a.key < b.key;
    });
    Days days;
    for (auto begin = entries.cbegin(); begin != entries.cend();) {
        const auto end = std::find_if(begin, entries.cend(), [day = begin->day](const PassEntry &each) { return each.day != day; });
        // Newest first, as the map runs: each day goes in at its end.
        days.emplace_hint(days.end(), std::move(found.days[begin->day]), Day())->second.parts = summedByKey(std::span(begin, end));
        begin = end;
    }
    for (auto &[day, rowid] : found.unreadable) {
        days[day].unreadable.push_back(rowid);
    }
    return days;
}

// The core the pass's own reader last began a run on, for its helper to see. Two readers that
// the system runs in turns on one core read no faster than one, and each switch costs both their
// caches: the helper steps aside while it shares the reader's core, and a helper that sleeps a
// moment may well be woken on a core of its own.
class OwnCore {
public:
    void noteRun() { _core.store(currentCore(), std::memory_order_relaxed); }
    void leave() { _core.store(-1, std::memory_order_relaxed); }
    // Whether the calling thread runs where the reader last did (never where the system does
    // not tell).
    bool shared() const
    {
        const int core = _core.load(std::memory_order_relaxed);
        return core >= 0 && core == currentCore();
    }

private:
    std::atomic<int> _core{-1};
};

enum class Reader { own, helper };

void readRuns(PassState &state, TransactionContext &tx, const QString &runQuery, std::vector<SqlValue> args,
              const RowidRuns &rowids, RunQueue &runs, OwnCore &ownCore, Reader reader)
{
    args.resize(args.size() + 2);
    while (true) {
        if (reader == Reader::helper && !runs.done() && ownCore.shared()) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            continue;
        }
        if (reader == Reader::own) {
            ownCore.noteRun();
        }
        const auto run = runs.next();
        if (!run) {
            break;
        }
        const auto [first, last] = rowids.run(*run);
        args[args.size() - 2] = first;
        args[args.size() - 1] = last;
        state.read(tx, runQuery, args);
    }
    if (reader == Reader::own) {
        ownCore.leave();
    }
}

// A pass over every row reads each page once, so a few pages of cache serve it. The
// connection's own cache would take fresh memory for every page of the table, each a page fault,
// only to hand it back once the figures are out (releasePassMemoryLater).
class PassCache {
public:
    explicit PassCache(SqlSession &session) : _session(session), _before(cacheSizeOf(session))
    {
        set(passPages);
    }
    ~PassCache()
    {
        try {
            set(_before);
        } catch (...) {
            // The connection keeps the small cache: slower reads, nothing wrong.
        }
    }
    PassCache(const PassCache &) = delete;
    PassCache &operator=(const PassCache &) = delete;

private:
    // The b-tree's inner pages are met again and again, its leaves once.
    static constexpr qint64 passPages = 64;

    static qint64 cacheSizeOf(SqlSession &session)
    {
        const SqlValue size = session.selectValue(QStringLiteral("PRAGMA cache_size;"));
        const auto *value = std::get_if<qint64>(&size);
        // SQLite's own default, should the pragma ever answer otherwise.
        return value ? *value : -2000;
    }

    void set(qint64 pages) { _session.execute(QStringLiteral("PRAGMA cache_size = %1;").arg(pages)); }

    SqlSession &_session;
    qint64 _before;
};

PassFound readDays(TransactionContext &tx, const QString &daysCondition, const std::vector<SqlValue> &args)
{
    std::optional<PassCache> ownCache;
    const bool whole = daysCondition.isEmpty();
    // Inside a write the cache holds what the write changed: it keeps its size.
    if (whole && sqlite3_txn_state(tx.session().handle(), nullptr) != SQLITE_TXN_WRITE) {
        ownCache.emplace(tx.session());
    }
    const QString query = bucketRowsQuery(daysCondition);
    // A whole pass knows about how many rows it meets. Either reader of a shared pass may read
    // most runs, so each has room for every row.
    const qsizetype rows = whole ? tx.rowCountEstimate(RecordTraits<TransactionRecord>::table) : 0;
    PassState own;
    own.expect(rows);
    const auto alone = [&] {
        own.read(tx, query, args);
        return foundIn(joinedShares(own.finish(), std::nullopt), nullptr, whole);
    };
    ReadHelper *helper = whole ? helperForSharedRead(tx.session()) : nullptr;
    const auto bounds = helper ? rowidBounds(tx.session(), QStringLiteral("transactions")) : std::nullopt;
    if (!bounds) {
        return alone();
    }
    // Asking for the bounds began this connection's read transaction: the helper's, begun now,
    // reads the same snapshot, as nothing is written while this job runs.
    const QString runQuery = query + QStringLiteral(" AND rowid >= ? AND rowid <= ?");
    const RowidRuns rowids(bounds->first, bounds->second);
    RunQueue runs(rowids.count());
    OwnCore ownCore;
    PassState helpers;
    helpers.expect(rows);
    // Each reader then orders its own pending entries, both at once.
    std::optional<ReaderPass> read;
    std::optional<ReaderPass> helpersRead;
    const bool shared = readWithHelper(
        *helper, runs,
        [&](SqlSession &session) {
            const PassCache helperCache(session);
            TransactionContext helperTx(session);
            readRuns(helpers, helperTx, runQuery, args, rowids, runs, ownCore, Reader::helper);
            helpersRead = helpers.finish();
        },
        [&] {
            readRuns(own, tx, runQuery, args, rowids, runs, ownCore, Reader::own);
            read = own.finish();
        });
    if (!shared) {
        own = PassState();
        own.expect(rows);
        return alone();
    }
    return foundIn(joinedShares(std::move(*read), std::move(helpersRead)), helper, whole);
}

// The rows of the days named.
std::pair<QString, std::vector<SqlValue>> conditionOfDays(const QStringList &days)
{
    QStringList marks;
    std::vector<SqlValue> args;
    for (const QString &day : days) {
        marks.append(QStringLiteral("?"));
        args.emplace_back(day);
    }
    return {QStringLiteral(" AND date IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), std::move(args)};
}

}  // namespace

namespace {

// The group of `days` (all of one bucketDate, newest first): their parts summed by key, in the
// keys' byte order.
// `keyBefore(a, b)`: whether key a comes before key b in their bytes' order.
template<typename KeyBefore>
BucketGroup groupInOrder(const std::vector<const Day *> &days, KeyBefore &&keyBefore)
{
    BucketGroup group;
    std::size_t count = 0;
    for (const Day *day : days) {
        count += day->parts.size();
    }
    std::vector<Part> parts;
    parts.reserve(count);
    for (auto day = days.crbegin(); day != days.crend(); ++day) {
        parts.insert(parts.end(), (*day)->parts.begin(), (*day)->parts.end());
        group.unreadable.insert(group.unreadable.end(), (*day)->unreadable.begin(), (*day)->unreadable.end());
    }
    // A key's parts keep their days' order, oldest first, so its sum adds them in that order.
    std::stable_sort(parts.begin(), parts.end(), [&keyBefore](const Part &a, const Part &b) { return keyBefore(a.key, b.key); });
    std::size_t keys = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        keys += i == 0 || parts[i].key != parts[i - 1].key ? 1 : 0;
    }
    group.parts.reserve(keys);
    for (const Part &part : parts) {
        if (group.parts.empty() || group.parts.back().key != part.key) {
            group.parts.push_back(Part{.key = part.key});
        }
        group.parts.back().add(part.count, part.cents, part.largest, part.exact);
    }
    return group;
}

BucketGroup groupOf(const std::vector<const Day *> &days, const KeyTable &keys)
{
    return groupInOrder(days, [&keys](int a, int b) { return keys.bytes(a) < keys.bytes(b); });
}

// The days of one group, newest first: a run of the days' map, from the group's last day (the
// 28th of a group on the 1st, else its own) down to its date.
std::vector<const Day *> daysOfGroup(const Days &days, const QString &group)
{
    const QString last = group.endsWith(QLatin1String("-01")) ? group.left(8) + QStringLiteral("28") : group;
    std::vector<const Day *> members;
    for (auto day = days.lower_bound(last); day != days.end() && day->first >= group; ++day) {
        if (inBucket(day->first, group)) {
            members.push_back(&day->second);
        }
    }
    return members;
}

// The bucket of `part` on `date`.
BucketSum bucketOf(const QString &date, const Part &part)
{
    // A sum past the 64-bit range says, by its largest amount, that it cannot be folded exactly.
    return {.date = date,
            .amountCents = part.cents,
            .count = part.count,
            .largestCents = part.exact ? part.largest : std::numeric_limits<qint64>::max(),
            .key = static_cast<qint32>(part.key)};
}

// The buckets of the groups, newest first.
EntryBuckets bucketsOf(const BucketGroups &groups, const KeyTable &keys)
{
    qsizetype size = 0;
    for (const auto &[date, group] : groups) {
        size += static_cast<qsizetype>(group.parts.size());
    }
    EntryBuckets all;
    all.keys = keys.allFields();
    all.sums.reserve(size);
    // Fresh memory, written from end to end.
    faultInAtOnce(all.sums.constData(), static_cast<std::size_t>(size) * sizeof(BucketSum));
    for (const auto &[date, group] : groups) {
        for (const Part &part : group.parts) {
            all.sums.append(bucketOf(date, part));
        }
    }
    return all;
}

// The groups a read of some days summed again, each with how many buckets it had before.
using TouchedGroups = std::map<QString, qsizetype, std::greater<>>;

// Makes `buckets`, those of the groups before the read, the buckets of `groups` by writing the
// touched groups' buckets where they lie: the other buckets stay, so a save neither copies nor
// allocates the whole list.
void spliceTouchedGroups(EntryBuckets &buckets, const BucketGroups &groups, const KeyTable &keys, const TouchedGroups &touched)
{
    // The table only ever grows, so the keys the buckets name keep their places.
    buckets.keys = keys.allFields();
    qsizetype at = 0;
    const auto replace = [&buckets, &at](qsizetype before, const QString &date, const BucketGroup *group) {
        const auto size = group ? static_cast<qsizetype>(group->parts.size()) : 0;
        if (size < before) {
            buckets.sums.remove(at + size, before - size);
        } else if (size > before) {
            buckets.sums.insert(at + before, size - before, BucketSum{});
        }
        for (qsizetype i = 0; i < size; ++i) {
            buckets.sums[at + i] = bucketOf(date, group->parts[static_cast<std::size_t>(i)]);
        }
        at += size;
    };
    // Both run newest first: a touched group ahead of the group at hand has no days left.
    auto next = touched.begin();
    for (const auto &[date, group] : groups) {
        for (; next != touched.end() && next->first > date; ++next) {
            replace(next->second, next->first, nullptr);
        }
        if (next != touched.end() && next->first == date) {
            replace(next->second, date, &group);
            ++next;
        } else {
            at += static_cast<qsizetype>(group.parts.size());
        }
    }
    for (; next != touched.end(); ++next) {
        replace(next->second, next->first, nullptr);
    }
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

// What one read on the worker found: every day, or those it was asked for (a day not found lost
// its last row).
struct BucketsRead {
    bool whole = true;
    QStringList days;
    // With keys of its own table: the read runs on the worker, the watch's table lives on the
    // interface thread.
    KeyTable keys;
    PendingList pending;
    // A whole read's groups, and its days, which become the days' map once the figures are out.
    BucketGroups groups;
    std::shared_ptr<PassDays> passDays;
    // A read of some days: those days.
    Days found;
};

}  // namespace

struct LedgerBucketsWatch::State {
    QPointer<AppDatabase> database;
    OnBuckets onBuckets;
    OnError onError;
    OnRelease onRelease;
    std::shared_ptr<DayLog> log = std::make_shared<DayLog>();
    bool active = true;
    bool installed = false;
    bool reading = false;
    bool readAgain = false;
    bool readWhole = true;
    // The days as read, and the groups made of them, which are published; their parts name
    // their keys in `keys`.
    KeyTable keys;
    Days days;
    BucketGroups groups;
    // The buckets of `groups` as last published, shared with the receiver.
    EntryBuckets buckets;
    PendingList pending;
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
        PassFound found = readDays(tx, {}, {});
        read.groups = std::move(found.groups);
        read.keys = std::move(found.keys);
        read.pending = std::move(found.pending);
        read.passDays = std::make_shared<PassDays>(std::move(found.days));
        return read;
    }
    // Only the touched days are read: their rows lie on few pages, where a month's would lie on
    // most of the file's.
    read.days = QStringList(touched.days.cbegin(), touched.days.cend());
    if (!read.days.isEmpty()) {
        auto [condition, args] = conditionOfDays(read.days);
        PassFound found = readDays(tx, condition, args);
        read.keys = std::move(found.keys);
        read.pending = std::move(found.pending);
        read.found = daysOf(std::move(found.days));
    }
    return read;
}

// After a whole pass, its own hash of every part is gone, and the pages it left in the cache are
// the table's last ones, which no screen asked for: what both held goes back to the system. Not
// at once but once the screen has drawn the figures: handing pages back flushes them from every
// core's address cache, the interface thread's too, and costs the worker a few milliseconds even
// when little is left to give.
void releasePassMemoryLater(AppDatabase &database)
{
    QTimer::singleShot(LedgerBucketsWatch::passMemoryDelayMs, &database, [&database] {
        if (database.isClosed()) {
            return;  // its memory went with the file
        }
        database.postTransaction([](TransactionContext &tx) {
            sqlite3_db_release_memory(tx.session().handle());
            returnFreeMemoryToSystem();
        });
    });
}

// Publishes the groups' buckets: made afresh after a whole read, else the list on show with the
// `touched` groups written again, once the receiver let go of its copy.
void publish(State &state, const TouchedGroups *touched)
{
    if (!touched) {
        state.buckets = bucketsOf(state.groups, state.keys);
    } else {
        if (state.onRelease) {
            state.onRelease();
        }
        spliceTouchedGroups(state.buckets, state.groups, state.keys, *touched);
    }
    LedgerSummary summary;
    summary.buckets = state.buckets;
    std::vector<qint64> unreadable;
    for (const auto &[day, group] : state.groups) {
        unreadable.insert(unreadable.end(), group.unreadable.begin(), group.unreadable.end());
    }
    summary.pending = state.pending.entries;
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
            TouchedGroups touched;
            if (fresh.whole) {
                state->keys = std::move(fresh.keys);
                state->days.clear();
                state->groups = std::move(fresh.groups);
                state->pending = std::move(fresh.pending);
            } else {
                QSet<QString> touchedDays;
                for (const QString &day : std::as_const(fresh.days)) {
                    state->days.erase(day);
                    touchedDays.insert(day);
                    const QString group = bucketDate(day);
                    const auto found = state->groups.find(group);
                    touched.try_emplace(group, found == state->groups.end() ? 0 : static_cast<qsizetype>(found->second.parts.size()));
                }
                if (!touchedDays.isEmpty() && !state->pending.holdsForDays(touchedDays, fresh.pending)) {
                    state->pending = state->pending.replacingDays(touchedDays, std::move(fresh.pending));
                }
                for (auto &[date, day] : fresh.found) {
                    for (Part &part : day.parts) {
                        part.key = state->keys.intern(fresh.keys.bytes(part.key));
                    }
                }
                state->days.merge(fresh.found);
                // Each group the days belong to is summed again from its days' parts alone.
                for (const auto &[key, size] : touched) {
                    BucketGroup group = groupOf(daysOfGroup(state->days, key), state->keys);
                    if (group.empty()) {
                        state->groups.erase(key);
                    } else {
                        state->groups.insert_or_assign(key, std::move(group));
                    }
                }
            }
            if (fresh.whole || !fresh.days.isEmpty()) {
                publish(*state, fresh.whole ? nullptr : &touched);
            }
            if (fresh.whole && state->database) {
                releasePassMemoryLater(*state->database);
                // Only a save's read splices the days: they are made on the worker once the
                // figures are out, and any read a commit asks for meanwhile comes after them.
                co_await QCoro::sleepFor(std::chrono::milliseconds(LedgerBucketsWatch::daysDelayMs));
                if (!state->active || !state->database) {
                    break;
                }
                state->days = co_await state->database->transaction([found = std::move(fresh.passDays)](TransactionContext &) {
                    return daysOf(std::move(*found));
                });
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

void uninstall(AppDatabase &database, QString name)
{
    // A closing database takes its temporary triggers with it.
    if (!database.isClosed()) {
        database.postTransaction([name = std::move(name)](TransactionContext &tx) { dropTriggers(tx, name); });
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

LedgerBucketsWatch LedgerBucketsWatch::start(AppDatabase &db, OnBuckets onBuckets, OnError onError, OnRelease onRelease)
{
    LedgerBucketsWatch watch;
    watch._state = std::make_shared<State>();
    watch._state->database = &db;
    watch._state->onBuckets = std::move(onBuckets);
    watch._state->onError = std::move(onError);
    watch._state->onRelease = std::move(onRelease);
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
        uninstall(*_state->database, functionName(_state.get()));
    }
    _state.reset();
}

EntryBuckets readEntryBuckets(TransactionContext &tx)
{
    const PassFound found = readDays(tx, {}, {});
    return bucketsOf(found.groups, found.keys);
}

}  // namespace vorlek
