/*
 * Maps each kind of file dialog to one stored setting and reads or writes it through the open
 * profile's database. Both coroutines ask for the database first and finish quietly without one; a
 * std::exception from the storage ends in a log warning, so the caller gets an empty folder or a
 * finished task.
 */
#include "app/dialog_folders.h"

#include "app/providers/database_provider.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"

#include <QDebug>
#include <QFileInfo>

namespace vorlek::app {

namespace {

const Setting<QString> &folderSettingOf(FileKind kind)
{
    switch (kind) {
    case FileKind::backup:
        return settings::dialogFolderBackup;
    case FileKind::spreadsheet:
        return settings::dialogFolderSpreadsheet;
    case FileKind::photo:
        return settings::dialogFolderPhoto;
    case FileKind::autoBackupFolder:
        return settings::dialogFolderAutoBackup;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return settings::dialogFolderBackup;
}

// The open profile's database, or none while no profile is open (the first-run wizard).
std::shared_ptr<AppDatabase> openDatabase(ProviderContainer &container)
{
    try {
        return container.read(databaseProvider);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

QCoro::Task<QString> lastFolderFor(ProviderContainer &container, FileKind kind)
{
    // The shared pointer stays in the coroutine frame, so the database that the repository refers
    // to outlives the suspension below.
    const std::shared_ptr<AppDatabase> database = openDatabase(container);
    if (!database) {
        co_return QString();
    }
    try {
        co_return co_await SettingsRepository(*database).value(folderSettingOf(kind));
    } catch (const std::exception &error) {
        qWarning().noquote() << "Pasta do diálogo não lida:" << error.what();
        co_return QString();
    }
}

QCoro::Task<void> rememberFolderOf(ProviderContainer &container, FileKind kind, QString chosenPath)
{
    const std::shared_ptr<AppDatabase> database = openDatabase(container);
    if (!database) {
        co_return;
    }
    const QFileInfo chosen(chosenPath);
    // For a spreadsheet chosen as /data/x.csv this keeps /data; for autoBackupFolder the choice is
    // itself the folder, so /data/copies is kept whole.
    const QString folder = kind == FileKind::autoBackupFolder ? chosen.absoluteFilePath() : chosen.absolutePath();
    try {
        co_await SettingsRepository(*database).set(folderSettingOf(kind), folder);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Pasta do diálogo não guardada:" << error.what();
    }
}

}  // namespace vorlek::app
