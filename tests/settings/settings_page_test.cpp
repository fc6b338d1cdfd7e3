/*
 * Drives the settings page and its PIN dialogs through real widgets and checks the result in the
 * session and the database. Most tests open the page, act on a named child widget, and poll until
 * the stored setting, the session state or the page's text agrees. The PIN tests share the
 * session's attempt counter and the fixture's clock, so failures add up within a test and waits
 * pass only when the test advances the clock. Where nothing is expected to happen, a short fixed
 * wait gives an unwanted write time to show.
 */
#include "settings_fixture.h"

#include "data/repositories/settings_keys.h"
#include "features/settings/pin_dialogs.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_tiles.h"
#include "shared/display/image_tools.h"
#include "shared/display/pickers.h"
#include "shared/profile/profile_avatar.h"
#include "shared/ui/button.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"
#include "support/theme_steps.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

namespace vorlek::features {
namespace {

using namespace std::chrono_literals;

// Ten milliseconds, so that a dialog follows a jump of the test's clock well within the five
// seconds waitFor() allows.
constexpr PinDialogTimings quickTick{std::chrono::milliseconds(10)};

class SettingsPageTest : public test::SettingsScreenTest {
protected:
    // The controls are disabled until the preferences arrive, so a test that clicked before the
    // page is writable would have no effect.
    SettingsPage *openSettings()
    {
        auto *settings = show(new SettingsPage(context));
        EXPECT_TRUE(waitFor([settings] { return settings->isWritable(); }));
        return settings;
    }

    // Searches the whole host by object name and gives null when nothing matches. With two pages
    // alive the name could match the wrong one.
    template<typename Widget>
    Widget *child(const char *name) const
    {
        return host.findChild<Widget *>(QString::fromLatin1(name));
    }

    // The button of that text in the open dialog, once it shows.
    ui::Button *dialogButton(const QString &text)
    {
        ui::Button *found = nullptr;
        // Only open overlays are searched, so a page button with the same text cannot match. The
        // wait's own result is dropped: after five seconds without a match the caller gets null,
        // which is why tests assert on the first use.
        waitFor([&] {
            for (ui::ModalOverlay *overlay : ui::openOverlays(&host)) {
                for (ui::Button *button : overlay->findChildren<ui::Button *>()) {
                    if (button->text() == text && button->isVisible()) {
                        found = button;
                    }
                }
            }
            return found != nullptr;
        });
        return found;
    }

    template<typename Dialog>
    Dialog *openDialog()
    {
        Dialog *found = nullptr;
        // The lookup is repeated on each poll because the dialog may be created some time after
        // the click that asks for it.
        waitFor([&] { return (found = host.findChild<Dialog *>()) != nullptr && found->isVisible(); });
        return found;
    }

    bool noDialogOpen()
    {
        return waitFor([this] { return ui::openOverlays(&host).isEmpty(); });
    }

    // Whether a visible label inside `root` reads `text`.
    static bool showsText(const QWidget *root, const QString &text)
    {
        const auto labels = root->findChildren<ui::Label *>();
        return std::any_of(labels.cbegin(), labels.cend(), [&text](const ui::Label *label) {
            return label->isVisible() && label->text() == text;
        });
    }

    // An empty string means no snack bar is showing. The host is looked up from the current page,
    // so show() must have run first.
    QString message() const { return ui::SnackBarHost::of(page)->isShowing() ? ui::SnackBarHost::of(page)->text() : QString(); }

    // This is a real attempt, not a peek: a wrong PIN adds to the session's failure count, and any
    // answer other than success, including a wait, reads as false.
    bool pinIs(const char *pin) { return std::holds_alternative<app::UnlockSuccess>(test::run(session->verifyPin(QString::fromLatin1(pin)))); }
};

TEST_F(SettingsPageTest, EveryControlWritesItsSettingAtOnce)
{
    openSettings();
    // Swatches are told apart by their tooltip, the colour's name. An unknown name gives null.
    const auto swatchNamed = [this](const QString &name) {
        for (ui::ColorSwatch *swatch : host.findChildren<ui::ColorSwatch *>()) {
            if (swatch->toolTip() == name) {
                return swatch;
            }
        }
        return static_cast<ui::ColorSwatch *>(nullptr);
    };
    // The cases share one profile and run in order, each starting from what the last one stored.
    // Onboarding left {cards}; turning bills on gives {bills, cards}, and turning cards off then
    // leaves {bills}. Reordering the rows would break those expectations.
    const struct {
        const char *control;
        std::function<void()> act;
        std::function<bool(const AppPreferences &)> stored;
    } cases[] = {
        {"module on keeps the others", [this] { child<ui::SwitchTile>("module_bills")->control()->click(); },
         [](const AppPreferences &p) { return p.modules() == QList<AppModule>{AppModule::bills, AppModule::cards}; }},
        {"module off", [this] { child<ui::SwitchTile>("module_cards")->control()->click(); },
         [](const AppPreferences &p) { return p.modules() == QList<AppModule>{AppModule::bills}; }},
        {"theme",
         [this] {
             auto *theme = child<ui::SegmentedButton>("themeControl");
             // Segments count from zero, so index 2 is the third one, which must store the dark
             // theme.
             QTest::mouseClick(theme, Qt::LeftButton, {}, theme->segmentRect(2).center());
         },
         [](const AppPreferences &p) { return p.theme() == ThemePreference::dark; }},
        {"app colour", [&] { swatchNamed(QStringLiteral("Vinho"))->click(); },
         [](const AppPreferences &p) { return p.themeColor() == 0xFF8E244D; }},
        {"hide values", [this] { child<ui::SwitchTile>("hideValuesSwitch")->control()->click(); },
         [](const AppPreferences &p) { return p.hideValues(); }},
        {"automatic lock", [this] { QTest::keyClick(child<ui::DropDown>("autoLockChoice"), Qt::Key_Down); },
         [](const AppPreferences &p) { return p.autoLockMinutes() == 15; }},
        {"reminders", [this] { child<ui::SwitchTile>("remindersSwitch")->control()->click(); },
         [](const AppPreferences &p) { return !p.remindersEnabled(); }},
    };
    for (const auto &testCase : cases) {
        testCase.act();
        // The click returns before the write is done, so the database is read again on each poll
        // until it holds the new value.
        EXPECT_TRUE(waitFor([&] { return testCase.stored(stored()); })) << testCase.control;
    }
    // The colour is also kept in the session's profile, apart from the preferences, so it is
    // checked separately.
    EXPECT_EQ(session->state().profile()->themeColor, 0xFF8E244Du) << "the lock screen's colour follows";
    EXPECT_TRUE(waitFor([this] { return child<ui::SwitchTile>("module_bills")->isChecked(); })) << "the page shows what is stored";
}

TEST_F(SettingsPageTest, WriteControlsStayDisabledUntilThePreferencesArrive)
{
    // The override must come before the page is built. It holds the preferences at loading for the
    // whole test, so the page never becomes writable.
    container.overrideWith(app::preferencesProvider, app::AsyncValue<AppPreferences>::loading());
    auto *settings = show(new SettingsPage(context));
    QTest::qWait(50);
    EXPECT_FALSE(settings->isWritable());
    for (const char *name : {"module_bills", "module_cards", "hideValuesSwitch", "remindersSwitch"}) {
        EXPECT_FALSE(child<ui::SwitchTile>(name)->isEnabled()) << name;
        // The reminders switch may look checked here because reminders are on by default; the
        // others must not suggest a setting that has not been read.
        EXPECT_FALSE(child<ui::SwitchTile>(name)->isChecked() && QByteArray(name) != "remindersSwitch") << name;
    }
    EXPECT_FALSE(child<ui::SegmentedButton>("themeControl")->isEnabled());
    EXPECT_FALSE(child<ui::DropDown>("autoLockChoice")->isEnabled());
    EXPECT_FALSE(child<ui::ListTile>("nameRow")->isEnabled());
    for (ui::ColorSwatch *swatch : host.findChildren<ui::ColorSwatch *>()) {
        EXPECT_FALSE(swatch->isEnabled());
    }
    // Even a flip that reaches the page writes nothing computed from the defaults.
    emit child<ui::SwitchTile>("module_bills")->toggled(true);
    // No signal announces that nothing was written, so the test waits a moment before reading the
    // database.
    QTest::qWait(50);
    // Adding bills to empty defaults would have stored {bills} and lost cards; the list onboarding
    // stored must still be there.
    EXPECT_EQ(stored().modules(), QList<AppModule>{AppModule::cards});
}

TEST_F(SettingsPageTest, RenameTakesTheTrimmedNameAsTypedAndIgnoresBlanks)
{
    // Clears the name onboarding stored, so that the row starts on its placeholder and the
    // dialog's field starts empty.
    test::run(SettingsRepository(*session->database()).set(settings::userName, QString()));
    openSettings();
    auto *nameRow = child<ui::ListTile>("nameRow");
    EXPECT_TRUE(waitFor([nameRow] { return nameRow->subtitle() == QStringLiteral("Não informado"); }));

    emit nameRow->clicked();
    ASSERT_TRUE(dialogButton(QStringLiteral("Salvar")));
    auto *field = child<ui::TextField>("profileNameField");
    EXPECT_TRUE(field->text().isEmpty());
    // Three spaces trim to nothing. Saving them must close the dialog like any other save, yet
    // leave the stored name alone.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("   "));
    dialogButton(QStringLiteral("Salvar"))->click();
    ASSERT_TRUE(noDialogOpen());
    QTest::qWait(50);
    EXPECT_TRUE(stored().userName().isEmpty());

    emit nameRow->clicked();
    ASSERT_TRUE(dialogButton(QStringLiteral("Salvar")));
    // The second click opens a new dialog, so the field is looked up again instead of using the
    // pointer from the closed one.
    field = child<ui::TextField>("profileNameField");
    // Lower-case particles stay as they are typed, while typing and once stored.
    const QString name = QStringLiteral("maria da silva dos santos");
    QTest::keyClicks(field->lineEdit(), QStringLiteral("  ") + name + QStringLiteral(" "));
    // The outer spaces stay in the field while typing; they are dropped only on the way to
    // storage, as the next checks show.
    EXPECT_EQ(field->text(), QStringLiteral("  ") + name + QStringLiteral(" "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([this, name] { return stored().userName() == name; }));
    // The profile list takes the name in a step of its own after the setting.
    EXPECT_TRUE(waitFor([this, name] { return session->state().profile()->name == name; }));
    EXPECT_TRUE(waitFor([nameRow, name] { return nameRow->subtitle() == name; }));
}

TEST_F(SettingsPageTest, TheDeleteRowKeepsTheErrorColourInEachTheme)
{
    test::ThemeSteps themes(host);
    // The page is built in the dark theme, so a colour taken once at construction would fail in
    // any theme with a different error colour.
    themes.show(ui::ThemePreference::dark);
    openSettings();
    auto *deleteRow = child<ui::ListTile>("deleteProfileRow");
    themes.inEachTheme([&](const ui::Theme &theme) {
        EXPECT_EQ(deleteRow->titleLabel()->palette().color(QPalette::WindowText), theme.colors.error);
    });
}

// Goes through the dialogs three times: cancelled at the question, cancelled at the PIN, and then
// carried through with a wrong PIN followed by the right one. Only the last may change the
// session's status.
TEST_F(SettingsPageTest, DeletingTheProfileNeedsTheConfirmationAndTheRightPin)
{
    openSettings();
    auto *deleteRow = child<ui::ListTile>("deleteProfileRow");

    emit deleteRow->clicked();
    ASSERT_TRUE(dialogButton(QStringLiteral("Continuar")));
    EXPECT_TRUE(showsText(&host, QStringLiteral("Excluir o perfil \"Ana\"?")));
    dialogButton(QStringLiteral("Cancelar"))->click();
    ASSERT_TRUE(noDialogOpen());

    emit deleteRow->clicked();
    dialogButton(QStringLiteral("Continuar"))->click();
    auto *dialog = openDialog<VerifyPinDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(showsText(dialog, QStringLiteral("Confirme com o PIN")));
    dialogButton(QStringLiteral("Cancelar"))->click();
    ASSERT_TRUE(noDialogOpen());
    EXPECT_EQ(session->state().status, app::SessionStatus::unlocked);

    emit deleteRow->clicked();
    dialogButton(QStringLiteral("Continuar"))->click();
    dialog = openDialog<VerifyPinDialog>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(typePin(dialog->pinPad(), QStringLiteral("000000")));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("PIN incorreto."));
    EXPECT_EQ(session->state().status, app::SessionStatus::unlocked) << "a wrong PIN deletes nothing";
    // The right PIN deletes the profile and may take the dialog with it, so the dialog is not
    // touched after this line. The test waits on the session instead.
    typePin(dialog->pinPad(), QString::fromLatin1(test::profilePin));
    EXPECT_TRUE(waitFor([this] { return session->state().status == app::SessionStatus::needsSetup; }));
    // The deleted profile was the only one, so the list is empty and the session asks for setup
    // again.
    EXPECT_TRUE(session->state().profiles.isEmpty());
}

TEST_F(SettingsPageTest, PinConfirmationCountsWrongPinsAndWaitsAsTheLockScreenDoes)
{
    // The dialog is shown directly in the host, without the settings page, so that the test can
    // pass its own timings.
    auto *dialog = show(new VerifyPinDialog(session, clock, quickTick));
    bool verified = false;
    QObject::connect(dialog, &VerifyPinDialog::verified, [&verified] { verified = true; });
    // Four failures give only the error text and leave the pad usable. The fifth, below, starts
    // the first wait.
    for (int failure = 1; failure <= 4; ++failure) {
        ASSERT_TRUE(typePin(dialog->pinPad(), QStringLiteral("000000")));
        EXPECT_EQ(dialog->errorText(), QStringLiteral("PIN incorreto.")) << failure;
        EXPECT_TRUE(dialog->pinPad()->isInputEnabled()) << failure;
    }
    ASSERT_TRUE(typePin(dialog->pinPad(), QStringLiteral("000000")));
    EXPECT_EQ(dialog->wait(), 30s);
    EXPECT_FALSE(dialog->pinPad()->isInputEnabled());
    EXPECT_EQ(test::run(session->readAttempts()).failures(), 5) << "the lock screen's own counter";
    EXPECT_TRUE(std::holds_alternative<app::UnlockMustWait>(test::run(session->verifyPin(QString::fromLatin1(test::profilePin)))))
        << "not even the right PIN is checked during the wait";

    // The clock counts in microseconds. After 12 s of the 30 s wait the dialog must show 18 s, and
    // after 18 s more the wait is over and the pad opens again. Both are polled, since the dialog
    // notices the new time a little later.
    clock->advanceMicroseconds(12'000'000);
    EXPECT_TRUE(waitFor([dialog] { return dialog->wait() == 18s; }));
    clock->advanceMicroseconds(18'000'000);
    EXPECT_TRUE(waitFor([dialog] { return dialog->pinPad()->isInputEnabled(); }));
    EXPECT_EQ(dialog->errorText(), std::nullopt);
    typePin(dialog->pinPad(), QString::fromLatin1(test::profilePin));
    EXPECT_TRUE(verified);
    EXPECT_EQ(test::run(session->readAttempts()).failures(), 0) << "the right PIN clears the count";
}

TEST_F(SettingsPageTest, APinDialogOpenedDuringAWaitShowsItAtOnce)
{
    // Each failure is followed by 31 s, which outlasts the 30 s wait that the fifth one starts.
    // Without that gap the sixth PIN would be refused unchecked and the longer wait would never
    // begin.
    for (int failure = 0; failure < 6; ++failure) {
        test::run(session->verifyPin(QStringLiteral("000000")));
        clock->advanceMicroseconds(31'000'000);
    }
    // The sixth failure began a wait of one minute; 31 s of it have passed.
    auto *dialog = show(new ChangePinDialog(session, clock, quickTick));
    // 60 s less the 31 s already passed leaves 29 s, although this dialog has seen no failure
    // itself.
    EXPECT_TRUE(waitFor([dialog] { return dialog->wait() == 29s; }));
    EXPECT_FALSE(dialog->pinPad()->isInputEnabled());
}

TEST_F(SettingsPageTest, ChangePinWalksItsThreeStepsAndStoresTheNewPin)
{
    openSettings();
    emit child<ui::ListTile>("changePinRow")->clicked();
    auto *dialog = openDialog<ChangePinDialog>();
    ASSERT_TRUE(dialog);
    // Each row gives a PIN and the state the dialog must reach after handling it. A wrong current
    // PIN stays on step 0 and a too easy one on step 1. After 246810 moves to step 2, the
    // different 135790 goes back to step 1, not 0, so the current PIN is not asked for again.
    const struct {
        const char *pin;
        int step;
        const char *title;
        std::optional<QString> error;
    } steps[] = {
        {"000000", 0, "Digite o PIN atual", QStringLiteral("PIN atual incorreto.")},
        {test::profilePin, 1, "Digite o novo PIN", std::nullopt},
        {"111111", 1, "Digite o novo PIN", QStringLiteral("PIN muito fácil. Escolha outro.")},
        {"123456", 1, "Digite o novo PIN", QStringLiteral("PIN muito fácil. Escolha outro.")},
        {"246810", 2, "Confirme o novo PIN", std::nullopt},
        {"135790", 1, "Digite o novo PIN", QStringLiteral("Os PINs não conferem. Digite o novo PIN de novo.")},
        {"246810", 2, "Confirme o novo PIN", std::nullopt},
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(typePin(dialog->pinPad(), QString::fromLatin1(step.pin))) << step.pin;
        EXPECT_TRUE(waitFor([&] { return dialog->step() == step.step; })) << step.pin;
        EXPECT_TRUE(showsText(dialog, QString::fromUtf8(step.title))) << step.pin;
        EXPECT_EQ(dialog->errorText(), step.error) << step.pin;
        EXPECT_TRUE(dialog->pinPad()->digits().isEmpty()) << "each step starts on an empty pad";
    }
    // The matching confirmation stays out of the table because it closes the dialog, and the
    // loop's checks need an open one.
    typePin(dialog->pinPad(), QStringLiteral("246810"));
    ASSERT_TRUE(noDialogOpen());
    EXPECT_TRUE(waitFor([this] { return message() == QStringLiteral("PIN alterado."); }));
    // Both directions matter: the new PIN must open the profile and the old one must no longer do
    // so.
    EXPECT_TRUE(pinIs("246810"));
    EXPECT_FALSE(pinIs(test::profilePin));
}

TEST_F(SettingsPageTest, CancellingChangePinKeepsTheOldPin)
{
    openSettings();
    emit child<ui::ListTile>("changePinRow")->clicked();
    auto *dialog = openDialog<ChangePinDialog>();
    ASSERT_TRUE(dialog);
    typePin(dialog->pinPad(), QString::fromLatin1(test::profilePin));
    ASSERT_TRUE(waitFor([dialog] { return dialog->step() == 1; }));
    // The new PIN has been entered but not confirmed when the dialog is cancelled, the last point
    // at which nothing may have been stored.
    typePin(dialog->pinPad(), QStringLiteral("246810"));
    ASSERT_TRUE(waitFor([dialog] { return dialog->step() == 2; }));
    dialog->cancelButton()->click();
    ASSERT_TRUE(noDialogOpen());
    EXPECT_TRUE(pinIs(test::profilePin));
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(SettingsPageTest, DeviceUnlockRowOnlyWhereTheSystemOffersIt)
{
    deviceAuth->setAvailable(false);
    auto *first = openSettings();
    auto *tile = child<DeviceUnlockTile>("deviceUnlockTile");
    EXPECT_TRUE(waitFor([tile] { return tile->supported() == false; }));
    EXPECT_FALSE(tile->switchTile()->isVisible());
    // The old page is deleted before the next opens, so that the lookup by name cannot find its
    // tile. Clearing the pointer keeps the fixture from deleting the page twice.
    delete first;
    page = nullptr;

    deviceAuth->setAvailable(true);
    openSettings();
    tile = child<DeviceUnlockTile>("deviceUnlockTile");
    ASSERT_TRUE(waitFor([tile] { return tile->switchTile()->isVisible(); }));
    EXPECT_FALSE(tile->switchTile()->isChecked());

    // The system offers device unlock but the person is not verified: the switch must go back to
    // off, with a message, and the session must keep the feature disabled.
    deviceAuth->setVerifies(false);
    tile->switchTile()->control()->click();
    EXPECT_TRUE(waitFor([this] { return message().contains(QStringLiteral("Nada foi alterado.")); }));
    EXPECT_FALSE(tile->switchTile()->isChecked());
    EXPECT_FALSE(test::run(session->deviceUnlockEnabled()));

    deviceAuth->setVerifies(true);
    tile->switchTile()->control()->click();
    EXPECT_TRUE(waitFor([this] { return test::run(session->deviceUnlockEnabled()); }));
    EXPECT_TRUE(tile->switchTile()->isChecked());
}

TEST_F(SettingsPageTest, PhotoRowFollowsTheProfilePhoto)
{
    // The encoded bytes serve twice: as the profile's first photo, and later as the start of the
    // file that is too large.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    test::run(session->setProfilePhoto(ui::squarePhotoBase64Now(png)));

    openSettings();
    // The row is found afresh on every use, with a null check while polling, so the test does not
    // depend on one row object surviving a change of photo.
    const auto row = [this] { return child<ui::ListTile>("photoRow"); };
    ASSERT_TRUE(waitFor([&] { return row() && row()->subtitle() == QStringLiteral("Toque para trocar"); }));
    EXPECT_TRUE(child<ui::ProfileAvatar>("photoAvatar")->showsPhoto());
    auto *remove = child<ui::IconButton>("removePhotoButton");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remover foto"));
    remove->click();
    EXPECT_TRUE(waitFor([&] { return row() && row()->subtitle() == QStringLiteral("Use uma foto no lugar das iniciais"); }));
    EXPECT_FALSE(child<ui::ProfileAvatar>("photoAvatar")->showsPhoto());
    EXPECT_EQ(session->state().profile()->photo, std::nullopt);

    QFileDialog *dialog = nullptr;
    // An ASSERT inside this lambda leaves only the lambda, not the test. The dialog pointer is
    // shared with the test body, which uses it again for the last check.
    const auto choose = [&](const QString &path) {
        emit row()->clicked();
        ASSERT_TRUE(waitFor([&] { return (dialog = host.findChild<QFileDialog *>()) && dialog->isVisible(); }));
        // Answered as a person does, typing the name in the folder: selectFile() leaves the name
        // field alone while it has the focus.
        dialog->setDirectory(folder.path());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(path).fileName());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    };
    // A file that is no picture, or one past 20 MB, leaves the profile as it was, with the message.
    const QString notAPicture = folder.file(QStringLiteral("nota.png"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    choose(notAPicture);
    EXPECT_TRUE(waitFor([this] { return message() == QStringLiteral("Não foi possível abrir essa imagem. Tente outra (JPG ou PNG)."); }));
    EXPECT_EQ(session->state().profile()->photo, std::nullopt);

    QFile huge(folder.file(QStringLiteral("enorme.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(png);
    // Extends the file to 20,971,521 bytes, one past the limit. It begins with a real PNG, so the
    // message must come from the size and not from the content.
    huge.resize(20 * 1024 * 1024 + 1);
    huge.close();
    // A file dialog still closing could match the same lookup, so pending events get a moment to
    // run before the next one opens.
    QTest::qWait(50);
    choose(huge.fileName());
    EXPECT_TRUE(waitFor([this] { return message() == QStringLiteral("Essa imagem tem mais de 20 MB. Escolha uma menor."); }));
    EXPECT_EQ(session->state().profile()->photo, std::nullopt);

    // The next photo is looked for where the last one was chosen.
    QTest::qWait(50);
    emit row()->clicked();
    ASSERT_TRUE(waitFor([&] { return (dialog = host.findChild<QFileDialog *>()) && dialog->isVisible(); }));
    // Canonical paths resolve symbolic links, so two spellings of the same temporary folder
    // compare equal.
    EXPECT_EQ(dialog->directory().canonicalPath().toStdString(), QDir(folder.path()).canonicalPath().toStdString());
    dialog->reject();
}

TEST_F(SettingsPageTest, ThemeSegmentsLoseTheirIconsBelow420Pixels)
{
    openSettings();
    auto *theme = child<ui::SegmentedButton>("themeControl");
    EXPECT_TRUE(theme->showsIcons());
    host.resize(400, 800);
    // No layout ties the page to the host, so it is resized by hand. 400 pixels lies below the
    // limit of 420, while the fixture's 1000 lies above it.
    page->resize(host.size());
    EXPECT_TRUE(waitFor([theme] { return !theme->showsIcons(); }));
}

}  // namespace
}  // namespace vorlek::features
