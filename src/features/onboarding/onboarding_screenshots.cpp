/*
 * Drives the wizard on screen and saves a picture of each step it reaches. The three coroutines
 * work on the same window root, find buttons by their Portuguese captions, so a changed caption
 * has to be changed here too, and return the number of failures they counted. Each one begins on
 * the welcome step, which is why the restore run has to go back there before it ends.
 */
#include "features/onboarding/onboarding_screenshots.h"

#include "features/onboarding/onboarding_page.h"
#include "features/onboarding/onboarding_widgets.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace vorlek::features {

namespace {

QCoro::Task<int> shootWelcome(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    if (!co_await waitFor([root] { return visible<OnboardingPage>(*root) != nullptr; })) {
        co_return 1;
    }
    int failures = co_await shots.save(QStringLiteral("/welcome"));
    if (co_await shots.press(QStringLiteral("Já uso o Vorlek: entrar com Google"))) {
        failures += co_await shots.save(QStringLiteral("/welcome/cloud"));
        // Takes down any message the cloud branch left, so that it does not show in later
        // pictures.
        ui::SnackBarHost::of(root)->hide();
    }
    co_return failures;
}

QCoro::Task<int> shootRestoreStep(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    // The conditions run left to right and stop at the first failure, so the password is typed
    // only after a file was chosen.
    if (!co_await shots.press(QStringLiteral("Restaurar de um arquivo de backup"))
        || !co_await shots.chooseInFileDialog(shots.setup().backupFile) || !co_await shots.typeBackupPassword()
        || !co_await waitFor([root] {
               auto *card = root->findChild<QWidget *>(QStringLiteral("restoreCard"));
               return card != nullptr && card->isVisible();
           })) {
        co_await shots.dismissAll();
        co_return 1;
    }
    const int failures = co_await shots.save(QStringLiteral("/welcome/restore"));
    // Going back from the PIN step in restore mode drops the backup and returns to step 0, where
    // the next run presses its first button. The loop stops after one click because that click may
    // replace the widgets still in the list.
    for (auto *back : root->findChildren<QAbstractButton *>()) {
        if (back->isVisible() && back->toolTip() == QStringLiteral("Voltar")) {
            back->click();
            break;
        }
    }
    co_await settleFrames();
    co_return failures;
}

QCoro::Task<int> shootWizardSteps(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = 0;
    if (!co_await shots.press(QStringLiteral("Começar"))) {
        co_return 1;
    }
    failures += co_await shots.save(QStringLiteral("/welcome/name"));
    if (auto *field = visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField"))) {
        field->lineEdit()->insert(QStringLiteral("Ana Souza"));
    }
    if (!co_await shots.press(QStringLiteral("Continuar"))) {
        co_return failures + 1;
    }
    failures += co_await shots.save(QStringLiteral("/welcome/pin"));
    // Create, confirm with another PIN (the mismatch), then create and confirm for real.
    const struct {
        const char *pin;
        const char *shotAfter;
    } entries[] = {{"246810", "/welcome/pin-confirm"}, {"135790", "/welcome/pin-mismatch"}, {"246810", nullptr}, {"246810", nullptr}};
    // Traced through submitPin: 246810 becomes the first PIN, 135790 differs and clears it, so the
    // third entry counts as a first PIN again and the fourth confirms it, leading to the modules
    // step.
    for (const auto &entry : entries) {
        // The pad is looked up anew for each entry and must be enabled, since it may be replaced
        // or locked between entries.
        if (!co_await waitFor([root] { return visible<ui::PinPad>(*root) != nullptr && visible<ui::PinPad>(*root)->isEnabled(); })) {
            co_return failures + 1;
        }
        typePin(*visible<ui::PinPad>(*root), QString::fromLatin1(entry.pin));
        co_await settleFrames();
        if (entry.shotAfter != nullptr) {
            failures += co_await shots.save(QString::fromLatin1(entry.shotAfter));
        }
    }
    if (!co_await waitFor([root] { return !root->findChildren<ChoiceCard *>().isEmpty(); })) {
        co_return failures + 1;
    }
    failures += co_await shots.save(QStringLiteral("/welcome/modules"));
    root->findChildren<ChoiceCard *>().at(0)->click();
    if (!co_await shots.press(QStringLiteral("Continuar"))) {
        co_return failures + 1;
    }
    failures += co_await shots.save(QStringLiteral("/welcome/account"));
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> onboardingScreenshots()
{
    return {{ScreenshotStage::firstRun, shootWelcome}, {ScreenshotStage::firstRun, shootRestoreStep}, {ScreenshotStage::firstRun, shootWizardSteps}};
}

}  // namespace vorlek::features
