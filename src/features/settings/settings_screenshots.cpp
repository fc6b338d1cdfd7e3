/*
 * Drives the open settings page through its dialogs and saves a picture at each stop, adding up
 * the failures as it goes. The flow waits for the page, scrolls it, then opens the name, delete
 * and change-PIN rows in that order, dismissing what one row opened before the next is clicked. A
 * page, PIN check or PIN change that does not appear is reported on stderr and counted as one
 * failure instead of throwing.
 */
#include "features/settings/settings_screenshots.h"

#include "features/settings/pin_dialogs.h"
#include "features/settings/settings_page.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/list_tile.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>

namespace vorlek::features {

namespace {

// The PIN dialogs are left before anything changes; the one wrong PIN typed is cleared by the
// right one after it.
QCoro::Task<int> shootDeleteConfirmation(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = co_await shots.save(QStringLiteral("/settings/delete-confirm"));
    if (co_await shots.press(QStringLiteral("Continuar"))
        && co_await waitFor([root] { return visible<VerifyPinDialog>(*root) != nullptr; })) {
        failures += co_await shots.save(QStringLiteral("/settings/verify-pin"));
        typePin(*visible<VerifyPinDialog>(*root)->pinPad(), QStringLiteral("000000"));
        failures += co_await shots.save(QStringLiteral("/settings/verify-pin-wrong"));
    } else {
        QTextStream(stderr) << "A confirmação com o PIN não apareceu." << Qt::endl;
        ++failures;
    }
    // Runs on both branches, so a confirmation still open after a failed wait does not cover the
    // page for the next row.
    co_await shots.dismissAll();
    co_return failures;
}

// Each step is shot first and its PIN typed afterwards, so a PIN leads to the next step's picture.
// The profile's PIN leads to the new-PIN step, 111111 is six equal digits, which newPinProblem
// refuses, and 246810 passes that check. The empty PIN of the last step ends the loop, so the new
// PIN is never confirmed.
QCoro::Task<int> shootPinChange(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    if (!co_await waitFor([root] { return visible<ChangePinDialog>(*root) != nullptr; })) {
        QTextStream(stderr) << "A troca de PIN não apareceu." << Qt::endl;
        co_return 1;
    }
    const QString pin = shots.setup().pin;
    const struct {
        const char *shot;
        QString pinAfter;
    } steps[] = {{"/settings/change-pin", pin}, {"/settings/change-pin-new", QStringLiteral("111111")},
                 {"/settings/change-pin-easy", QStringLiteral("246810")}, {"/settings/change-pin-confirm", {}}};
    int failures = 0;
    for (const auto &step : steps) {
        failures += co_await shots.save(QString::fromLatin1(step.shot));
        auto *dialog = visible<ChangePinDialog>(*root);
        if (step.pinAfter.isEmpty() || dialog == nullptr) {
            break;
        }
        typePin(*dialog->pinPad(), step.pinAfter);
        // The next picture must not be taken while the pad is still busy with this PIN. The
        // QPointer keeps the check from touching a dialog destroyed during the wait.
        co_await waitFor([dialog = QPointer(dialog)] { return dialog && !dialog->pinPad()->isBusy(); });
    }
    co_await shots.dismissAll();
    co_return failures;
}

QCoro::Task<int> shootSettingsScreens(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    shots.navigate(QStringLiteral("/settings"));
    if (!co_await waitFor([root] { return visible<SettingsPage>(*root) != nullptr; })) {
        QTextStream(stderr) << "A tela de configurações não apareceu." << Qt::endl;
        co_return 1;
    }
    int failures = 0;
    const QPointer<SettingsPage> page = visible<SettingsPage>(*root);
    if (auto *scroll = page->findChild<QScrollArea *>()) {
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        failures += co_await shots.save(QStringLiteral("/settings/middle"));
        bar->setValue(bar->maximum());
        failures += co_await shots.save(QStringLiteral("/settings/end"));
        bar->setValue(0);
    }
    // Emits the row's signal directly, so the row need not be scrolled into view. The page is
    // tested on each call because it may have gone during an earlier wait; a row that is not found
    // is skipped.
    const auto openRow = [page](const char *row) {
        if (auto *tile = page ? page->findChild<ui::ListTile *>(QString::fromLatin1(row)) : nullptr) {
            emit tile->clicked();
        }
    };
    openRow("nameRow");
    failures += co_await shots.save(QStringLiteral("/settings/name"));
    co_await shots.dismissAll();

    openRow("deleteProfileRow");
    failures += co_await shootDeleteConfirmation(shots);

    openRow("changePinRow");
    failures += co_await shootPinChange(shots);
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> settingsScreenshots()
{
    return {pageShot(QStringLiteral("/settings")), {ScreenshotStage::flows, shootSettingsScreens}};
}

}  // namespace vorlek::features
