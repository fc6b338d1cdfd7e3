/*
 * Walks the backup page through its dialogs and states, saves a picture of each and adds up the
 * failures. The session gets two entries: the page as it opens, and a flow that navigates to
 * /backup once and then runs the three shoot functions in turn. They share one page, so each
 * closes its dialogs or resets the setting it changed before the next begins. Tiles are found by
 * object name, and one that is not found counts as a failure.
 */
#include "features/backup/backup_screenshots.h"

#include "app/providers/settings_providers.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "features/backup/backup_page.h"
#include "shared/ui/list_tile.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vorlek::features {

namespace {

// The dialogs that open without a file: the new password and the spreadsheet's warning, each
// dismissed again after its shot.
QCoro::Task<int> shootDialogs(ScreenshotSession &shots)
{
    int failures = 0;
    const struct {
        const char *tile;
        const char *shot;
    } dialogs[] = {{"exportTile", "/backup/password"}, {"csvTile", "/backup/csv-confirm"}};
    for (const auto &dialog : dialogs) {
        auto *tile = shots.root().findChild<ui::ListTile *>(QString::fromLatin1(dialog.tile));
        // The loop goes on after a missing tile, so the other dialog still gets its shot.
        if (tile == nullptr) {
            ++failures;
            continue;
        }
        emit tile->clicked();
        failures += co_await shots.save(QString::fromLatin1(dialog.shot));
        co_await shots.dismissAll();
    }
    co_return failures;
}

// The import sheet over the generated profile's own backup.
QCoro::Task<int> shootImportSheet(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    auto *tile = root->findChild<ui::ListTile *>(QStringLiteral("importTile"));
    if (tile == nullptr) {
        co_return 1;
    }
    emit tile->clicked();
    // The chain stops at the first step that fails, and the whole flow then counts as one failure.
    // Visibility is tested too, because findChild also returns hidden widgets.
    if (!co_await shots.chooseInFileDialog(shots.setup().backupFile) || !co_await shots.typeBackupPassword()
        || !co_await waitFor([root] {
               auto *sheet = root->findChild<QWidget *>(QStringLiteral("importSheet"));
               return sheet != nullptr && sheet->isVisible();
           })) {
        co_await shots.dismissAll();
        co_return 1;
    }
    const int failures = co_await shots.save(QStringLiteral("/backup/import"));
    co_await shots.dismissAll();
    co_return failures;
}

// The automatic-backup card once it is on, with a folder that was never written to; off again
// after the shot.
QCoro::Task<int> shootAutoBackupOn(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    app::AppContext *context = shots.context();
    if (context == nullptr) {
        co_return 1;
    }
    auto settings = context->container.read(app::settingsRepoProvider);
    co_await settings->set(SettingsKeys::autoBackupDir.toString(), QStringLiteral("/media/ana/PENDRIVE-KINGSTON-32GB/Documentos/Finanças da família/Backups automáticos do Vorlek"));
    // Starts at one, so a folder tile that never appears is reported; otherwise the result of the
    // save replaces it.
    int failures = 1;
    if (co_await waitFor([root] { return root->findChild<ui::ListTile *>(QStringLiteral("autoBackupFolder")) != nullptr; })) {
        if (auto *scroll = visible<BackupPage>(*root)->findChild<QScrollArea *>()) {
            auto *card = root->findChild<QWidget *>(QStringLiteral("autoBackupCard"));
            // The position is taken within the scrolled content, so the current scroll offset does
            // not matter. A card at y 600 scrolls to 544, leaving 56 pixels above it.
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 56);
        }
        failures = co_await shots.save(QStringLiteral("/backup/auto-on"));
    }
    // Reached whether or not the tile appeared, so the folder set above does not stay behind.
    co_await settings->set(SettingsKeys::autoBackupDir.toString(), QString());
    co_await settleFrames();
    co_return failures;
}

QCoro::Task<int> shootBackupScreens(ScreenshotSession &shots)
{
    shots.navigate(QStringLiteral("/backup"));
    co_await settleFrames();
    int failures = co_await shootDialogs(shots);
    failures += co_await shootImportSheet(shots);
    failures += co_await shootAutoBackupOn(shots);
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> backupScreenshots()
{
    return {pageShot(QStringLiteral("/backup")), {ScreenshotStage::flows, shootBackupScreens}};
}

}  // namespace vorlek::features
