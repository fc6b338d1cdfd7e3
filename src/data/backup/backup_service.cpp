#include "data/backup/backup_service.h"

#include "core/errors.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_messages.h"
#include "data/backup/backup_writer.h"
#include "data/backup/document_pipeline.h"
#include "data/database/app_database.h"
#include "data/database/invalid_row_exception.h"
#include "data/database/sqlite_exception.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

namespace vorlek {

namespace {

// The functions below run on the database worker, inside the transaction of their operation;
// they touch nothing of the UI thread.

template<TableRecord R>
QList<R> allRows(TransactionContext &tx)
{
    std::vector<R> rows = tx.select<R>();
    return QList<R>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

QList<AppSetting> profileSettings(TransactionContext &tx)
{
    QList<AppSetting> settings = allRows<AppSetting>(tx);
    settings.removeIf([](const AppSetting &row) { return SettingsKeys::isDeviceOnly(row.key); });
    return settings;
}

// The rows of a list that the sieve keeps, with the rows that made no record counted as left out.
template<TableRecord R>
QList<R> restorable(TransactionContext &tx, QList<R> rows, std::size_t unreadableBefore, row_checks::RowSieve &sieve)
{
    sieve.leaveOut(row_checks::Fault::unreadable, static_cast<qsizetype>(tx.unreadableRows().size() - unreadableBefore));
    rows.removeIf([&sieve](const R &row) { return !sieve.keep(row); });
    return rows;
}

// The profile's settings that go into a document.
QList<AppSetting> restorableSettings(TransactionContext &tx, row_checks::RowSieve &sieve)
{
    const std::size_t before = tx.unreadableRows().size();
    return restorable(tx, profileSettings(tx), before, sieve);
}

// Every row that the document's restore accepts, list by list in the document's order, so that
// a row whose parent stays out stays out too.
BackupRows readRestorableRows(TransactionContext &tx, row_checks::RowSieve &sieve)
{
    BackupRows rows;
    forEachBackupList([&]<TableRecord R>(const char *, QList<R> BackupRows::*list) {
        if constexpr (std::is_same_v<R, AppSetting>) {
            rows.*list = restorableSettings(tx, sieve);
        } else {
            const std::size_t before = tx.unreadableRows().size();
            rows.*list = restorable(tx, allRows<R>(tx), before, sieve);
        }
    });
    return rows;
}

QString userNameOf(const QList<AppSetting> &settings)
{
    for (const AppSetting &row : settings) {
        if (row.key == settings::userName.key) {
            return row.value;
        }
    }
    return {};
}

// --- The document straight from the rows ---------------------------------------------------

// About the document's size, from the number of transactions (the largest rowid, which costs
// no scan), so that the buffer is allocated once in the common case.
qsizetype expectedDocumentSize(TransactionContext &tx)
{
    constexpr qsizetype bytesPerTransaction = 600;
    constexpr qsizetype rowsCap = 2'000'000;
    const qsizetype rows = std::min(tx.rowCountEstimate(RecordTraits<TransactionRecord>::table), rowsCap);
    return 64 * 1024 + rows * bytesPerTransaction;
}

UnsealedBackup writeDocument(TransactionContext &tx, const DateTime &exportedAt)
{
    row_checks::RowSieve sieve;
    const QList<AppSetting> settings = restorableSettings(tx, sieve);
    QString profileName = userNameOf(settings);
    BackupDocumentWriter writer(UnsealedBackup::roomInFront, expectedDocumentSize(tx));
    writer.head(BackupData::currentSchemaVersion, exportedAt, profileName);
    DocumentPipeline pipeline(writer);
    forEachBackupList([&]<TableRecord R>(const char *name, QList<R> BackupRows::*) {
        if constexpr (std::is_same_v<R, AppSetting>) {
            pipeline.list(name, settings);
        } else {
            pipeline.list<R>(name, tx, sieve);
        }
    });
    pipeline.finish();
    return UnsealedBackup(writer.finish(), std::move(profileName), sieve.leftOut());
}

// --- Merge -----------------------------------------------------------------------------------

// What the merge needs to know of the row stored under one id.
struct StoredState {
    DateTime updatedAt;
    bool deleted = false;
};

template<typename R>
StoredState stateOf(const R &row)
{
    return StoredState{row.updatedAt, row.deletedAt.has_value()};
}

// Only the lists that the screens show are counted; recurrences and budgets are written but
// never counted.
enum class Counting { counted, uncounted };

ImportSummary countOf(const StoredState *local, bool incomingDeleted)
{
    if (!local) {
        return incomingDeleted ? ImportSummary() : ImportSummary::oneAdded();
    }
    if (incomingDeleted) {
        return local->deleted ? ImportSummary() : ImportSummary::oneRemoved();
    }
    return local->deleted ? ImportSummary::oneAdded() : ImportSummary::oneUpdated();
}

template<TableRecord R>
ImportSummary mergeRows(TransactionContext &tx, const QList<R> &incoming, Counting counting, bool apply)
{
    QHash<QString, StoredState> stored;
    for (const R &row : tx.select<R>()) {
        stored.insert(row.id, stateOf(row));
    }
    ImportSummary summary;
    for (const R &row : incoming) {
        const auto found = stored.constFind(row.id);
        const StoredState *local = found == stored.constEnd() ? nullptr : &found.value();
        if (local && !(row.updatedAt > local->updatedAt)) {
            continue;
        }
        if (counting == Counting::counted) {
            summary = summary + countOf(local, row.deletedAt.has_value());
        }
        if (apply) {
            tx.upsert(row);
        }
        // A second row with the same id in the list is judged against this one.
        stored.insert(row.id, stateOf(row));
    }
    return summary;
}

void mergeSettings(TransactionContext &tx, const QList<AppSetting> &incoming, bool apply)
{
    QHash<QString, DateTime> stored;
    for (const AppSetting &row : tx.select<AppSetting>()) {
        stored.insert(row.key, row.updatedAt);
    }
    for (const AppSetting &row : incoming) {
        if (SettingsKeys::isDeviceOnly(row.key)) {
            continue;
        }
        const auto found = stored.constFind(row.key);
        if (found != stored.constEnd() && !(row.updatedAt > found.value())) {
            continue;
        }
        if (apply) {
            tx.upsert(row);
        }
        stored.insert(row.key, row.updatedAt);
    }
}

// Parents before the rows that refer to them.
ImportSummary mergeAll(TransactionContext &tx, const BackupData &data, bool apply)
{
    ImportSummary summary;
    summary = summary + mergeRows(tx, data.accounts(), Counting::counted, apply);
    summary = summary + mergeRows(tx, data.categories(), Counting::counted, apply);
    summary = summary + mergeRows(tx, data.cards(), Counting::counted, apply);
    summary = summary + mergeRows(tx, data.recurrences(), Counting::uncounted, apply);
    summary = summary + mergeRows(tx, data.transactions(), Counting::counted, apply);
    summary = summary + mergeRows(tx, data.budgets(), Counting::uncounted, apply);
    summary = summary + mergeRows(tx, data.goals(), Counting::counted, apply);
    summary = summary + mergeRows(tx, data.goalEntries(), Counting::counted, apply);
    mergeSettings(tx, data.settings(), apply);
    return summary;
}

// --- Replace ---------------------------------------------------------------------------------

Query settingByKey(const QString &key)
{
    Query query;
    query.where = QStringLiteral("key = ?");
    query.args = {key};
    return query;
}

// Rows that refer to others go first.
void deleteProfileData(TransactionContext &tx)
{
    tx.deleteWhere<GoalEntry>();
    tx.deleteWhere<Goal>();
    tx.deleteWhere<Budget>();
    tx.deleteWhere<TransactionRecord>();
    tx.deleteWhere<Recurrence>();
    tx.deleteWhere<CreditCard>();
    tx.deleteWhere<Account>();
    tx.deleteWhere<Category>();
    for (const AppSetting &row : profileSettings(tx)) {
        tx.deleteWhere<AppSetting>(settingByKey(row.key));
    }
}

template<TableRecord R>
void insertAll(TransactionContext &tx, const QList<R> &rows)
{
    for (const R &row : rows) {
        tx.insert(row);
    }
}

// Parents before the rows that refer to them; every row exactly as the backup has it.
void insertBackupRows(TransactionContext &tx, const BackupData &data)
{
    insertAll(tx, data.accounts());
    insertAll(tx, data.categories());
    insertAll(tx, data.cards());
    insertAll(tx, data.recurrences());
    insertAll(tx, data.transactions());
    insertAll(tx, data.budgets());
    insertAll(tx, data.goals());
    insertAll(tx, data.goalEntries());
    for (const AppSetting &row : data.settings()) {
        if (!SettingsKeys::isDeviceOnly(row.key)) {
            tx.insert(row);
        }
    }
}

// --- Refusals ------------------------------------------------------------------------------

// A row that the database or its validation refuses (a missing parent, a broken check, an id
// twice in one list, an empty name) can only come from a damaged backup: it is reported as such,
// and the transaction around the body rolls back.
template<typename Body>
auto refusingDamagedRows(Body &&body)
{
    try {
        return body();
    } catch (const InvalidRowException &) {
        throw BackupException(backup_messages::damagedDocument());
    } catch (const SqliteException &error) {
        if (error.primaryCode() == SQLITE_CONSTRAINT) {
            throw BackupException(backup_messages::damagedDocument());
        }
        throw;
    }
}

}  // namespace

QCoro::Task<BackupData> BackupService::snapshot() const
{
    const DateTime exportedAt = _database.clock().nowUtc();
    BackupRows rows = co_await _database.transaction([](TransactionContext &tx) {
        row_checks::RowSieve sieve;
        return readRestorableRows(tx, sieve);
    });
    QString profileName = userNameOf(rows.settings);
    co_return BackupData(BackupData::currentSchemaVersion, exportedAt, std::move(profileName), std::move(rows));
}

QCoro::Task<UnsealedBackup> BackupService::document() const
{
    const DateTime exportedAt = _database.clock().nowUtc();
    co_return co_await _database.transaction([exportedAt](TransactionContext &tx) { return writeDocument(tx, exportedAt); });
}

QCoro::Task<SealedBackup> BackupService::exportBackup(QString password) const
{
    UnsealedBackup backup = co_await document();
    const row_checks::LeftOutRows leftOut = backup.leftOut();
    co_return SealedBackup{co_await sealBackup(std::move(backup), std::move(password)), leftOut};
}

QCoro::Task<ImportSummary> BackupService::previewMerge(BackupData data) const
{
    return runMerge(std::move(data), false);
}

QCoro::Task<ImportSummary> BackupService::merge(BackupData data)
{
    return runMerge(std::move(data), true);
}

QCoro::Task<ImportSummary> BackupService::runMerge(BackupData data, bool apply) const
{
    // The preview reads inside a transaction too, so that its counts come from one picture.
    return _database.transaction([data = std::move(data), apply](TransactionContext &tx) {
        return refusingDamagedRows([&] { return mergeAll(tx, data, apply); });
    });
}

QCoro::Task<void> BackupService::replace(BackupData data)
{
    // A list that the document lacks would leave its table empty.
    if (!data.hasEveryList()) {
        throw BackupException(backup_messages::damagedDocument());
    }
    co_await _database.transaction([data = std::move(data)](TransactionContext &tx) {
        refusingDamagedRows([&] {
            deleteProfileData(tx);
            insertBackupRows(tx, data);
        });
    });
}

QCoro::Task<void> BackupService::markBackupDone()
{
    co_await SettingsRepository(_database).set(settings::lastBackupAt, _database.clock().nowUtc());
}

}  // namespace vorlek
