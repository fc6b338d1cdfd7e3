/*
 * Drives the app through its sync states and saves a picture of each one. `shootSyncScreens`
 * stores an invented link in the session's database, opens `/sync`, then runs the indicator and
 * dialog shots while that link stands; later it saves the link again with an error, and at last
 * clears it. Each step returns or adds to a failure count, so one failed shot does not stop the
 * next. The page follows the stored link, hence the wait for a named widget after each change.
 */
#include "features/sync/sync_screenshots.h"

#include "app/providers/run_providers.h"
#include "app/session/session_controller.h"
#include "data/sync/sync_link.h"
#include "features/sync/sync_flows.h"
#include "features/sync/sync_indicator.h"
#include "features/sync/sync_page.h"
#include "shared/ui/detached_task.h"
#include "shared/ui/list_tile.h"

#include <algorithm>

namespace vorlek::features {

namespace {

// Takes `dialogs` by value so that the object lives in the coroutine's frame while the dialog is
// open; the caller passes a temporary. The answer is dropped.
QCoro::Task<void> askForShot(SyncDialogs dialogs, QWidget *screen)
{
    co_await dialogs.askPassword(screen, {QStringLiteral("Senha da sincronização"),
        QStringLiteral("A senha foi trocada em outro aparelho. Digite a senha nova."),
        QStringLiteral("Senha incorreta. Tente de novo.")});
}

// `files` is a copy held by the coroutine, which outlasts the statement that starts it.
QCoro::Task<void> chooseForShot(QWidget *screen, QList<CloudFile> files)
{
    co_await chooseCloudProfile(screen, std::move(files), true);
}

// Gives a condition for `waitFor`. The lookup runs anew at each call, so widgets created after the
// condition was made are found too, and a hidden widget of that name does not count.
std::function<bool()> shown(QWidget *root, const QString &name)
{
    return [root, name] {
        const auto found = root->findChildren<QWidget *>(name);
        return std::any_of(found.cbegin(), found.cend(), [](QWidget *widget) { return widget->isVisible(); });
    };
}

// The dashboard's indicator alone, on a strip of the header's colour.
QCoro::Task<int> shootIndicator(ScreenshotSession &shots, app::AppContext &context)
{
    // The strip is a child of the root, yet the `unique_ptr` deletes it when the coroutine ends,
    // which also takes it off the root before the next shots.
    auto strip = std::make_unique<QWidget>(&shots.root());
    // A child widget does not paint its palette's window colour unless this is set.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, shots.setup().dark ? QColor(0x00, 0x4d, 0x40) : QColor(0x00, 0x79, 0x6b));
    strip->setPalette(palette);
    strip->setGeometry(0, 0, 96, 64);
    auto *indicator = new SyncIndicator(context, Qt::white, strip.get());
    strip->show();
    // The size must be settled before centring: an indicator of 40 by 40 on the 96 by 64 strip
    // goes to (28, 12).
    indicator->adjustSize();
    indicator->move((strip->width() - indicator->width()) / 2, (strip->height() - indicator->height()) / 2);
    co_await settleFrames();
    co_return shots.saveWidget(*strip, QStringLiteral("/sync/indicator"));
}

// The confirmations, the password dialog and the cloud choice, each dismissed after its shot.
QCoro::Task<int> shootDialogs(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = 0;
    for (const char *row : {"disconnectRow", "deleteCloudRow"}) {
        if (auto *tile = visibleNamed<ui::ListTile>(*root, QString::fromLatin1(row))) {
            emit tile->clicked();
            failures += co_await shots.save(QStringLiteral("/sync/") + QString::fromLatin1(row));
            // An open confirmation would otherwise cover the next row's shot.
            co_await shots.dismissAll();
        }
    }
    // The page is the parent of the last two dialogs; without it both are skipped and one failure
    // is added.
    QWidget *page = visible<SyncPage>(*root);
    if (page == nullptr) {
        co_return failures + 1;
    }
    // Detached because the task ends only once the dialog is answered; awaiting it here would
    // never reach the shot.
    ui::startDetached(askForShot(windowSyncDialogs(), page), "screenshot");
    failures += co_await shots.save(QStringLiteral("/sync/password"));
    co_await shots.dismissAll();
    const QList<CloudFile> files{CloudFile{QStringLiteral("a"), {}, QStringLiteral("Ana Souza"), {}},
                                 CloudFile{QStringLiteral("b"), {}, {}, {}}};
    ui::startDetached(chooseForShot(page, files), "screenshot");
    failures += co_await shots.save(QStringLiteral("/sync/choose"));
    co_await shots.dismissAll();
    co_return failures;
}

// The link is removed again, so the next rounds start unlinked.
QCoro::Task<int> shootSyncScreens(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    app::AppContext *context = shots.context();
    const std::shared_ptr<AppDatabase> database =
        context ? context->container.read(app::sessionProvider)->state().database : nullptr;
    // No context or no open database means that no link can be stored, which counts as one
    // failure.
    if (database == nullptr) {
        co_return 1;
    }
    SyncLinkRepository links(*database);
    SyncLink link;
    link.fileId = QStringLiteral("screenshot");
    link.syncId = QStringLiteral("screenshot");
    link.keyHex = QString(64, QLatin1Char('0'));
    link.saltHex = QString(32, QLatin1Char('0'));
    link.email = QStringLiteral("ana.souza@gmail.com");
    // Twelve minutes back falls between 1 and 59, so `describeSyncTime` takes its "há 12 min" form
    // when read at the same clock time.
    link.lastAt = context->container.read(app::clockProvider)->nowLocal().addMicroseconds(-12LL * 60 * 1'000'000);
    co_await links.save(link);
    shots.navigate(QStringLiteral("/sync"));
    int failures = co_await waitFor(shown(root, QStringLiteral("syncOn"))) ? 0 : 1;
    failures += co_await shots.save(QStringLiteral("/sync/linked"));
    failures += co_await shootIndicator(shots, *context);
    failures += co_await shootDialogs(shots);

    link.error = QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
    co_await links.save(link);
    // Shooting straight after the save could still catch the card without its error line.
    failures += co_await waitFor(shown(root, QStringLiteral("syncErrorText"))) ? 0 : 1;
    failures += co_await shots.save(QStringLiteral("/sync/failed"));
    co_await links.clear();
    failures += co_await waitFor(shown(root, QStringLiteral("syncOff"))) ? 0 : 1;
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> syncScreenshots()
{
    return {pageShot(QStringLiteral("/sync")), {ScreenshotStage::flows, shootSyncScreens}};
}

}  // namespace vorlek::features
