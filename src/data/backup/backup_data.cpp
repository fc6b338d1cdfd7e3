/*
 * Converts a profile's backup between its JSON document and typed rows, and refuses a document
 * that breaks a rule. Reading goes from the outside in: format, version, header fields, then each
 * list row by row, with stamps checked before conversion and the whole record after it. One bad
 * row rejects the document, because the BackupData is built only after all lists are read. Writing
 * mirrors the same keys. Completeness is judged on the JSON itself and kept as a flag beside the
 * rows.
 */
#include "data/backup/backup_data.h"

#include "core/errors.h"
#include "data/backup/backup_messages.h"
#include "data/backup/row_checks.h"
#include "data/database/record_codec.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace vorlek {

namespace {

using Json = nlohmann::ordered_json;

// The attribute matters to fromJson, whose last handler ends with this call and has no return of
// its own.
[[noreturn]] void failWith(const QString &message)
{
    throw BackupException(message);
}

// --- Time stamps -----------------------------------------------------------------------------
// Integer milliseconds beyond the stamps' range (row_checks.h) would overflow on their way to
// microseconds, so they are refused before the record reader sees them.

constexpr qint64 earliestStampMillis = row_checks::earliestStampMicros / 1000;
constexpr qint64 latestStampMillis = row_checks::latestStampMicros / 1000;
constexpr const char *stampKeys[] = {"createdAt", "updatedAt", "deletedAt"};

void requireStampInRange(const DateTime &stamp)
{
    if (!row_checks::stampFits(stamp)) {
        failWith(backup_messages::damagedDocument());
    }
}

// Before the record reader turns them into microseconds.
void requireIntegerStampsInRange(const Json &row)
{
    for (const char *key : stampKeys) {
        const auto found = row.find(key);
        // Absent stamps and stamps of another type are not judged here; they are left to the
        // record reader.
        if (found == row.end() || !found->is_number_integer()) {
            continue;
        }
        // Large unsigned values are tested in their own type first, because get<qint64> would wrap
        // them: 18446744073709551615 would read as -1.
        const bool inRange = !found->is_number_unsigned() || found->get<quint64>() <= quint64(latestStampMillis);
        if (!inRange || found->get<qint64>() < earliestStampMillis || found->get<qint64>() > latestStampMillis) {
            failWith(backup_messages::damagedDocument());
        }
    }
}

// --- Reading ---------------------------------------------------------------------------------

const Json *valueAt(const Json &json, const char *key)
{
    // An explicit null counts as absent. The pointer leads into json, so it is valid only while
    // that value lives unchanged.
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? nullptr : &*found;
}

void checkFormat(const Json &json)
{
    // A document that is no object at all, such as an array or a bare number, fails in the same
    // way as one with a wrong format.
    const Json *format = json.is_object() ? valueAt(json, "format") : nullptr;
    if (!format || !format->is_string() || format->get_ref<const std::string &>() != BackupData::format) {
        failWith(backup_messages::notABackup());
    }
}

// Versions 0 to the current one all read alike; a missing version counts as 0.
void checkVersion(const Json &json)
{
    const Json *version = valueAt(json, "version");
    if (!version) {
        return;
    }
    if (!version->is_number_integer()) {
        failWith(backup_messages::damagedDocument());
    }
    // The JSON library keeps a parsed non-negative integer as unsigned, so each kind is compared
    // in its own type. A huge version is thus reported as too new and does not wrap into a
    // negative number. Past this check the value fits qint64.
    const bool tooNew = version->is_number_unsigned() ? version->get<quint64>() > quint64(BackupData::formatVersion)
                                                      : version->get<qint64>() > BackupData::formatVersion;
    if (tooNew) {
        failWith(backup_messages::madeByNewerVersion());
    }
    if (version->get<qint64>() < 0) {
        failWith(backup_messages::damagedDocument());
    }
}

QString textOrEmpty(const Json &json, const char *key)
{
    const Json *value = valueAt(json, key);
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        failWith(backup_messages::damagedDocument());
    }
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// There is no fallback here, unlike in textOrEmpty and integerOr: an absent or null value fails
// the document.
DateTime requiredDateTime(const Json &json, const char *key)
{
    const Json *value = valueAt(json, key);
    if (!value || !value->is_string()) {
        failWith(backup_messages::damagedDocument());
    }
    return DateTime::parseIsoText(QString::fromStdString(value->get_ref<const std::string &>()));
}

qint64 integerOr(const Json &json, const char *key, qint64 fallback)
{
    const Json *value = valueAt(json, key);
    if (!value) {
        return fallback;
    }
    // Unsigned values above 9223372036854775807 are refused, since the conversion below would make
    // them negative. Fractions fail as well, because they are not stored as integers.
    const bool fits = value->is_number_integer()
        && (!value->is_number_unsigned() || value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()));
    if (!fits) {
        failWith(backup_messages::damagedDocument());
    }
    return value->get<qint64>();
}

template<typename Record>
QList<Record> readRows(const Json &json, const char *key)
{
    // A missing list reads as an empty one, so the caller cannot tell the two apart from the rows;
    // hasEveryListOfItsVersion looks at the document for that.
    const Json *array = valueAt(json, key);
    if (!array) {
        return {};
    }
    if (!array->is_array()) {
        failWith(backup_messages::damagedDocument());
    }
    QList<Record> rows;
    rows.reserve(static_cast<qsizetype>(array->size()));
    for (const Json &element : *array) {
        if (!element.is_object()) {
            failWith(backup_messages::damagedDocument());
        }
        requireIntegerStampsInRange(element);
        Record row = codec::recordFromJson<Record>(element);
        // The same checks decide which rows of a profile an export writes (row_checks.h).
        if (!row_checks::recordFits(row)) {
            failWith(backup_messages::damagedDocument());
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Must name the same lists that readContent reads and toJson writes. If one were left out, a
// current document without it would still pass as complete.
constexpr const char *everyList[] = {"accounts", "categories", "cards", "budgets", "goals", "goalEntries",
    "recurrences", "transactions", "settings"};
// The tables that every schema version had; a document of an earlier format may lack the others.
constexpr const char *listsOfEveryVersion[] = {"accounts", "categories", "transactions", "settings"};

bool hasLists(const Json &json, std::span<const char *const> keys)
{
    return std::all_of(keys.begin(), keys.end(), [&json](const char *key) { return valueAt(json, key) != nullptr; });
}

bool hasEveryListOfItsVersion(const Json &json)
{
    // Relies on checkVersion having run, so version is either absent or an integer from 0 to the
    // current one. An empty array counts as a present list, a null does not.
    const Json *version = valueAt(json, "version");
    const bool current = version && version->get<qint64>() == BackupData::formatVersion;
    return current ? hasLists(json, everyList) : hasLists(json, listsOfEveryVersion);
}

BackupData readContent(const Json &json)
{
    QString profileName = textOrEmpty(json, "profileName");
    const DateTime exportedAt = requiredDateTime(json, "exportedAt");
    requireStampInRange(exportedAt);
    // A document without this field counts as schema 1, the same value a default BackupData has.
    const qint64 schemaVersion = integerOr(json, "schemaVersion", 1);
    BackupRows rows;
    rows.accounts = readRows<Account>(json, "accounts");
    rows.categories = readRows<Category>(json, "categories");
    rows.cards = readRows<CreditCard>(json, "cards");
    rows.budgets = readRows<Budget>(json, "budgets");
    rows.goals = readRows<Goal>(json, "goals");
    rows.goalEntries = readRows<GoalEntry>(json, "goalEntries");
    rows.recurrences = readRows<Recurrence>(json, "recurrences");
    rows.transactions = readRows<TransactionRecord>(json, "transactions");
    rows.settings = readRows<AppSetting>(json, "settings");
    return BackupData(schemaVersion, exportedAt, std::move(profileName), std::move(rows));
}

// --- Writing ---------------------------------------------------------------------------------

template<typename Record>
Json rowsToJson(const QList<Record> &rows)
{
    Json array = Json::array();
    // The JSON class has no reserve of its own, so this reaches the array inside it and saves
    // regrowth on long lists.
    array.get_ref<Json::array_t &>().reserve(static_cast<std::size_t>(rows.size()));
    for (const Record &row : rows) {
        array.push_back(codec::recordToJson(row, JsonDateTimes::isoText));
    }
    return array;
}

template<typename Record>
qsizetype countLive(const QList<Record> &rows)
{
    // The lists carry soft-deleted rows too, so their size would count too many.
    return std::count_if(rows.begin(), rows.end(), [](const Record &row) { return !row.deletedAt.has_value(); });
}

}  // namespace

// The completeness flag keeps its default of true; fromJson is the one place that overwrites it.
BackupData::BackupData(qint64 schemaVersion, DateTime exportedAt, QString profileName, BackupRows rows)
    : _schemaVersion(schemaVersion), _exportedAt(exportedAt), _profileName(std::move(profileName)), _rows(std::move(rows))
{
}

qsizetype BackupData::activeAccounts() const
{
    return countLive(_rows.accounts);
}

qsizetype BackupData::activeTransactions() const
{
    return countLive(_rows.transactions);
}

nlohmann::ordered_json BackupData::toJson() const
{
    // The ordered JSON type keeps insertion order, so the order of these assignments is the key
    // order of the document.
    Json json = Json::object();
    json["format"] = format;
    // The current format is written, not the one that was read: a version 3 document read and
    // written again comes out as version 5, with its schemaVersion unchanged.
    json["version"] = formatVersion;
    json["schemaVersion"] = _schemaVersion;
    json["exportedAt"] = _exportedAt.toUtc().toIsoText().toStdString();
    json["profileName"] = _profileName.toStdString();
    json["accounts"] = rowsToJson(_rows.accounts);
    json["categories"] = rowsToJson(_rows.categories);
    json["cards"] = rowsToJson(_rows.cards);
    json["budgets"] = rowsToJson(_rows.budgets);
    json["goals"] = rowsToJson(_rows.goals);
    json["goalEntries"] = rowsToJson(_rows.goalEntries);
    json["recurrences"] = rowsToJson(_rows.recurrences);
    json["transactions"] = rowsToJson(_rows.transactions);
    json["settings"] = rowsToJson(_rows.settings);
    return json;
}

BackupData BackupData::fromJson(const nlohmann::ordered_json &json)
{
    // The format comes before the version, so that foreign JSON is called no backup, and not too
    // new or damaged.
    checkFormat(json);
    checkVersion(json);
    try {
        BackupData data = readContent(json);
        // Taken from the JSON, because in the rows a missing list looks just like an empty one.
        data._hasEveryList = hasEveryListOfItsVersion(json);
        return data;
    } catch (const BackupException &) {
        // Keeps the message that a failed check has already chosen; other standard exceptions,
        // such as those of the JSON library, become the general message for a damaged document.
        throw;
    } catch (const std::exception &) {
        failWith(backup_messages::damagedDocument());
    }
}

}  // namespace vorlek
