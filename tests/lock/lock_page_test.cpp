/*
 * Drives the real lock page with key presses and mouse clicks over a fake session and a hand-moved
 * clock, then reads the message line, the pad, the profile chips and the dialogs as a user would
 * see them. A test prepares the session, calls open, acts, and lets pending events run before
 * checking anything the page rebuilds. Widgets are found by object name, so renaming one in the
 * page breaks the lookup here. The text helpers and the avatar are tested on their own without the
 * page.
 */
#include "fake_lock_session.h"

#include "features/lock/forgot_pin_dialog.h"
#include "features/lock/lock_page.h"
#include "features/lock/lock_texts.h"
#include "features/lock/profile_chip.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/snack_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace vorlek::features {
namespace {

using namespace std::chrono_literals;

// The photo is Base64 text and is absent unless given, which makes the avatar use the initials.
ui::ProfileFace face(const QString &id, const QString &name, const QString &initials,
                     std::optional<QString> photo = std::nullopt)
{
    return {id, name, initials, 0xFF1E88E5, std::move(photo)};
}

// Builds a genuine small PNG in memory, so the photo case depends on no file on disk.
QString pngBase64()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

class LockPageTest : public ::testing::Test {
protected:
    // The order of these members matters. The session is built from the clock, and the host, which
    // owns the page as its parent, is destroyed before the session the page refers to.
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(DateTime::fromUtc(QDate(2026, 3, 10), QTime(12, 0)));
    test::FakeLockSession session{clock};
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    LockPage *page = nullptr;

    // The page is not created here, so that a test can still set waits, device unlock or profiles
    // that the page reads when it opens.
    void SetUp() override
    {
        session.state.profiles = {face(QStringLiteral("ana"), QStringLiteral("Ana Souza"), QStringLiteral("AS")),
                                  face(QStringLiteral("bia"), QStringLiteral("Bia"), QStringLiteral("B"))};
        session.state.selectedId = QStringLiteral("ana");
        host->resize(400, 800);
    }

    void open()
    {
        page = new LockPage(session, clock, LockTimings{0ms}, host.get());
        page->resize(host->size());
        host->show();
    }

    // Asked for anew on each call, because the page replaces its pad when another profile is
    // chosen. A kept pointer may dangle.
    ui::PinPad *pad() const { return page->pinPad(); }

    QString message() const { return pad()->findChild<QLabel *>(QStringLiteral("pinMessage"))->text(); }

    // Six zeros differ from the fake's right PIN, and no confirming key is needed: the last digit
    // submits.
    void typeWrongPin() { QTest::keyClicks(pad(), QStringLiteral("000000")); }

    // Moving the clock alone changes nothing on screen; the page notices the new time when its
    // events run.
    void advance(std::chrono::seconds by)
    {
        clock->advanceMicroseconds(std::chrono::microseconds(by).count());
        settle();
    }

    // Processing events does not by itself carry out deleteLater outside a running loop, so those
    // deletions are sent explicitly. Without that, replaced pads and chips would still be found as
    // children.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<ProfileChip *> chips() const { return page->findChildren<ProfileChip *>(); }

    // Searches from the host and not from the page, so buttons of a dialog laid over the page are
    // found too. Gives null when there is no such widget.
    template<typename T = QAbstractButton>
    T *find(const QString &name) const
    {
        return host->findChild<T *>(name);
    }
};

TEST(LockTexts, WaitsAndAttemptsLeft)
{
    // The wait is rounded up to whole seconds before it is split: 298.5 s becomes 299 s, shown as
    // 4 min 59 s, and 59.001 s already reads as a full minute. Minutes are not carried into hours,
    // and a negative wait reads as zero.
    const std::vector<std::pair<std::chrono::microseconds, QString>> waits{
        {0s, QStringLiteral("0 s")},          {30s, QStringLiteral("30 s")},
        // Whole seconds left, rounded up: a wait that just began still reads its full length.
        {29'001ms, QStringLiteral("30 s")},   {1ms, QStringLiteral("1 s")},
        {59'001ms, QStringLiteral("1 min 00 s")}, {60s, QStringLiteral("1 min 00 s")},
        {298'500ms, QStringLiteral("4 min 59 s")}, {3600s, QStringLiteral("60 min 00 s")},
        {-5s, QStringLiteral("0 s")}};
    for (const auto &[wait, text] : waits) {
        EXPECT_EQ(formatWait(wait), text) << wait.count();
    }
    // The number shown is five minus the failures so far, with a singular form when one is left.
    // From the fifth failure on there is nothing to count down, so the sentence is dropped.
    EXPECT_EQ(wrongPinMessage(1), QStringLiteral("PIN incorreto. Restam 4 tentativas antes de uma espera."));
    EXPECT_EQ(wrongPinMessage(4), QStringLiteral("PIN incorreto. Resta 1 tentativa antes de uma espera."));
    EXPECT_EQ(wrongPinMessage(5), QStringLiteral("PIN incorreto."));
    EXPECT_EQ(wrongPinMessage(12), QStringLiteral("PIN incorreto."));
}

TEST_F(LockPageTest, WrongPinsCountDownToAWaitThatEndsOnTheClock)
{
    open();
    typeWrongPin();
    EXPECT_EQ(message(), QStringLiteral("PIN incorreto. Restam 4 tentativas antes de uma espera."));
    EXPECT_TRUE(pad()->digits().isEmpty());
    // Three more make four failures, the last one without a wait.
    for (int i = 0; i < 3; ++i) {
        typeWrongPin();
    }
    EXPECT_EQ(message(), QStringLiteral("PIN incorreto. Resta 1 tentativa antes de uma espera."));

    // The fifth failure starts the 30 s wait and closes the pad.
    typeWrongPin();
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 30 s."));
    EXPECT_FALSE(pad()->isInputEnabled());
    QTest::keyClicks(pad(), QStringLiteral("123"));
    EXPECT_TRUE(pad()->digits().isEmpty());

    advance(1s);
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 29 s."));
    // 1 s and 29 s add up to the full wait, so the message goes and the pad opens without another
    // key press.
    advance(29s);
    EXPECT_EQ(page->wait(), 0us);
    EXPECT_TRUE(message().isEmpty());
    EXPECT_TRUE(pad()->isInputEnabled());
    // The digits typed during the wait never reached the session.
    EXPECT_EQ(session.pinsTried.size(), 5);
}

TEST_F(LockPageTest, AStoredWaitShowsAtOnceAndTheRightPinThenOpens)
{
    // Set before the page opens, as a wait left over from an earlier run would be. 299 s is four
    // minutes and 59 seconds.
    session.setWait(QStringLiteral("ana"), 299s);
    open();
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 4 min 59 s."));
    advance(299s);
    QTest::keyClicks(pad(), session.rightPin);
    EXPECT_TRUE(session.unlocked);
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(LockPageTest, AnotherProfilesChipGivesAFreshPadItsOwnWaitAndNoOldMessage)
{
    session.setWait(QStringLiteral("bia"), 60s);
    open();
    ASSERT_EQ(chips().size(), 2);
    EXPECT_TRUE(chips().at(0)->isChecked());
    // Leaves the first profile's pad with a refusal message and more digits than one PIN takes, so
    // that something would show if the old state were carried over.
    QTest::keyClicks(pad(), QStringLiteral("12"));
    typeWrongPin();
    // The guarded pointer turns null when the old pad is deleted. A raw one might compare equal if
    // the new pad were placed at the same address.
    const QPointer<ui::PinPad> before = pad();

    QTest::mouseClick(chips().at(1), Qt::LeftButton);
    settle();
    EXPECT_NE(pad(), before.data());
    EXPECT_TRUE(pad()->digits().isEmpty());
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 1 min 00 s."));
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileName"))->text(), QStringLiteral("Bia"));
    // Fetched again after the click instead of reusing the pointers from before it.
    const auto marked = chips();
    ASSERT_EQ(marked.size(), 2);
    EXPECT_FALSE(marked.at(0)->isChecked());
    EXPECT_TRUE(marked.at(1)->isChecked());
}

TEST_F(LockPageTest, TypedDigitsReachThePadWhateverWasClickedLast)
{
    open();
    // A widget only gets keyboard focus in an active window, so the test waits for that before it
    // looks at the focus.
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();
    // The chip of the profile already shown: the click changes nothing but takes the keyboard.
    ProfileChip *shown = chips().at(0);
    ASSERT_TRUE(shown->isChecked());
    QTest::mouseClick(shown, Qt::LeftButton);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), shown);
    // Keys go to whichever widget has the focus, as they would from a real keyboard. Sending them
    // to the pad directly would prove nothing.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(pad()->digits(), QStringLiteral("12"));

    // A button that got the keyboard back when its dialog closed.
    find(QStringLiteral("forgotPinButton"))->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    // "12" and "3" give "123", the backspace takes the 3 away and the 9 makes "129".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    EXPECT_EQ(pad()->digits(), QStringLiteral("129"));
}

TEST_F(LockPageTest, OneProfileShowsNoChipsAndNoProfileShowsTheAppName)
{
    session.state.profiles.removeLast();
    open();
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileName"))->text(), QStringLiteral("Ana Souza"));

    // The state is replaced directly, which emits nothing, so the signal has to be raised by hand
    // for the page to follow.
    session.state = {};
    emit session.changed();
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileName"))->text(), QStringLiteral("Vorlek"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("profileAvatar")), nullptr);
}

TEST_F(LockPageTest, AnUnlockThatFailsForAnotherReasonThanThePinSaysWhy)
{
    open();
    // The right PIN is typed on purpose: the message can then only come from the prepared error.
    // This kind of error carries text for the user and is shown word for word.
    session.unlockError = QStringLiteral("O arquivo deste perfil não foi encontrado.");
    QTest::keyClicks(pad(), session.rightPin);
    EXPECT_TRUE(pad()->digits().isEmpty());
    EXPECT_FALSE(pad()->isBusy());
    EXPECT_EQ(message(), QStringLiteral("O arquivo deste perfil não foi encontrado."));

    session.unlockError.reset();
    // Any other exception gets a general sentence, and the pad takes input again afterwards.
    session.failUnlock = true;
    QTest::keyClicks(pad(), session.rightPin);
    EXPECT_EQ(message(), QStringLiteral("Não foi possível abrir este perfil.")) << "no foreign text reaches the screen";
    EXPECT_TRUE(pad()->isInputEnabled());
}

TEST_F(LockPageTest, ASelectionChangedElsewhereShowsThatProfilesOwnWaitAndWindowsHello)
{
    // The two profiles differ in both respects, a wait for one and device unlock for the other, so
    // a value left over from the previous profile would show.
    session.setWait(QStringLiteral("ana"), 30s);
    session.deviceProfiles = {QStringLiteral("bia")};
    open();
    settle();
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 30 s."));
    EXPECT_TRUE(find(QStringLiteral("deviceUnlockButton"))->isHidden());

    // As a switch from the open profile does: the session selects, the page only follows.
    session.selectProfile(QStringLiteral("bia"));
    settle();
    EXPECT_TRUE(message().isEmpty());
    EXPECT_TRUE(pad()->isInputEnabled());
    EXPECT_FALSE(find(QStringLiteral("deviceUnlockButton"))->isHidden());

    // The clock has not moved in between, so the full 30 s are still due on return.
    session.selectProfile(QStringLiteral("ana"));
    settle();
    EXPECT_EQ(message(), QStringLiteral("Muitas tentativas. Aguarde 30 s."));
    EXPECT_TRUE(find(QStringLiteral("deviceUnlockButton"))->isHidden());
}

TEST_F(LockPageTest, DeviceUnlockIsOfferedOnlyWhereItIsOnAndARefusalSaysSo)
{
    open();
    // Checks the widget's own hidden flag, which does not depend on whether its parents are on
    // screen.
    EXPECT_TRUE(find(QStringLiteral("deviceUnlockButton"))->isHidden());

    // Changed after the page has already asked, so the button can appear only if the page asks
    // again. The next click must not cause that, the one on the other chip must.
    session.deviceEnabled = true;
    session.setWait(QStringLiteral("ana"), 30s);
    QTest::mouseClick(chips().at(0), Qt::LeftButton);
    settle();
    // Choosing the chip already shown changes nothing.
    EXPECT_TRUE(find(QStringLiteral("deviceUnlockButton"))->isHidden());

    QTest::mouseClick(chips().at(1), Qt::LeftButton);
    settle();
    auto *device = find(QStringLiteral("deviceUnlockButton"));
    ASSERT_FALSE(device->isHidden());
    // Windows names its own verification; elsewhere the system's is named as settings names it.
#ifdef Q_OS_WIN
    const QString buttonText = QStringLiteral("Usar o Windows Hello");
    const QString refusal = QStringLiteral("Windows Hello não confirmou. Use o PIN.");
#else
    // The button and the refusal use different wording per platform, so both strings have to be
    // changed together in each branch.
    const QString buttonText = QStringLiteral("Usar a verificação do sistema");
    const QString refusal = QStringLiteral("O sistema não confirmou. Use o PIN.");
#endif
    EXPECT_EQ(device->text(), buttonText);
    // The fake does not confirm unless told to, so this click ends in a refusal and not in an
    // error.
    QTest::mouseClick(device, Qt::LeftButton);
    EXPECT_EQ(message(), refusal);
    EXPECT_TRUE(device->isEnabled());
}

TEST_F(LockPageTest, AFailingDeviceCheckGivesTheButtonBackAndSaysSoInPortuguese)
{
    session.deviceEnabled = true;
    // Here the check throws instead of answering no. The button must come back all the same, and
    // the text goes to the snack bar, not to the pad's message line.
    session.deviceFails = true;
    open();
    settle();
    auto *device = find(QStringLiteral("deviceUnlockButton"));
    ASSERT_FALSE(device->isHidden());
    QTest::mouseClick(device, Qt::LeftButton);
    settle();
    EXPECT_TRUE(device->isEnabled());
    EXPECT_TRUE(message().isEmpty()) << "the pad keeps its own line for the PIN";
    ASSERT_NE(ui::SnackBarHost::of(host.get()), nullptr);
    EXPECT_EQ(ui::SnackBarHost::of(host.get())->text(), ui::genericFailureMessage());
}

TEST_F(LockPageTest, ForgottenPinErasesOnlyOnceTheBoxIsTicked)
{
    open();
    QTest::mouseClick(find(QStringLiteral("forgotPinButton")), Qt::LeftButton);
    auto *erase = find(QStringLiteral("eraseButton"));
    ASSERT_NE(erase, nullptr);
    auto *body = host->findChild<QWidget *>(QStringLiteral("forgotPinDialog"));
    // The warning has to name the profile about to be erased, in whichever label of the dialog it
    // stands.
    bool namesProfile = false;
    for (auto *label : body->findChildren<QLabel *>()) {
        namesProfile = namesProfile || label->text().contains(QStringLiteral("perfil \"Ana Souza\" é apagar"));
    }
    EXPECT_TRUE(namesProfile);
    EXPECT_FALSE(erase->isEnabled());
    // A click on the disabled button must not reach the session.
    QTest::mouseClick(erase, Qt::LeftButton);
    EXPECT_EQ(session.wipes, 0);

    QTest::mouseClick(find(QStringLiteral("cancelButton")), Qt::LeftButton);
    // Lets the cancelled dialog be deleted, so that the lookups below find the second dialog and
    // not the first.
    settle();
    EXPECT_EQ(session.wipes, 0);

    QTest::mouseClick(find(QStringLiteral("forgotPinButton")), Qt::LeftButton);
    auto *overlay = host->findChild<ui::ModalOverlay *>();
    auto *row = overlay->findChild<CheckRow *>(QStringLiteral("understoodRow"));
    // The click goes to the box inside the row, which is what enables the erase button.
    QTest::mouseClick(row->box(), Qt::LeftButton);
    auto *confirm = overlay->findChild<QAbstractButton *>(QStringLiteral("eraseButton"));
    ASSERT_TRUE(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(session.wipes, 1);
    // The wipe leaves one profile, which the session selects, and the page follows to it.
    EXPECT_EQ(find<QLabel>(QStringLiteral("profileName"))->text(), QStringLiteral("Bia"));
}

TEST_F(LockPageTest, NewProfileAsksTheSession)
{
    open();
    QTest::mouseClick(find(QStringLiteral("newProfileButton")), Qt::LeftButton);
    EXPECT_EQ(session.newProfiles, 1);
}

TEST(ProfileAvatar, APhotoHidesTheInitialsAndAnUndecodablePhotoFallsBackToThem)
{
    // Covers a readable picture, no photo, text that is not Base64, and valid Base64 whose bytes
    // are no image. Whatever cannot be shown as a picture falls back to the initials.
    const struct {
        std::optional<QString> photo;
        bool showsPhoto;
    } cases[] = {
        {pngBase64(), true},
        {std::nullopt, false},
        {QStringLiteral(""), false},
        {QStringLiteral("@@not base64@@"), false},
        {QString::fromLatin1(QByteArray("not a picture").toBase64()), false},
    };
    for (const auto &c : cases) {
        ui::ProfileAvatar avatar(face(QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("A"), c.photo), 40);
        EXPECT_EQ(avatar.showsPhoto(), c.showsPhoto) << c.photo.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(avatar.shownInitials(), c.showsPhoto ? QString() : QStringLiteral("A"));
        // Rendering the widget runs its painting code too, which the getters above do not touch.
        avatar.grab();
    }
}

TEST(ProfileAvatar, AProfileNamedWithBlanksShowsAQuestionMark)
{
    ProfileInfo blank;
    blank.id = QStringLiteral("p");
    blank.name = QStringLiteral("   ");
    blank.color = 0xFF00796B;
    // A name made of blanks has no letter to take, so a question mark stands in for it.
    EXPECT_EQ(ui::ProfileAvatar(blank, 24).shownInitials(), QStringLiteral("?"));
    blank.name = QStringLiteral("ana maria souza");
    // The first and the last word count and the middle one is skipped, in capitals: "ana maria
    // souza" gives "AS".
    EXPECT_EQ(ui::ProfileAvatar(blank, 24).shownInitials(), QStringLiteral("AS"));
}

TEST_F(LockPageTest, ADamagedPhotoStillShowsTheLockScreen)
{
    // Replaced before opening, so the page meets the damaged photo on its first build.
    session.state.profiles[0].photo = QStringLiteral("AAAA====");
    open();
    auto *avatar = find<ui::ProfileAvatar>(QStringLiteral("profileAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->shownInitials(), QStringLiteral("AS"));
    // Painting the whole page shows that the damaged photo does not break drawing either.
    page->grab();
}

}  // namespace
}  // namespace vorlek::features
