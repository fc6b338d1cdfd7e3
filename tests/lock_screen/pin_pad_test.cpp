/*
 * Exercises PIN entry on a PinPad: completion at six digits, the busy phase, recovery from a
 * failing handler, disabled input and the message and dots. The handler comes from Recorder, which
 * keeps the PINs it receives and, depending on two flags, waits for a signal or throws. A test
 * sets those flags before the last digit, since the handler reads them when it runs.
 */
#include "shared/pin_pad/pin_pad.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QLabel>
#include <QTest>

#include <stdexcept>

namespace vorlek::ui {
namespace {

// A QObject because the awaited signal needs one; the .moc include at the end supplies the
// signal's code.
class Release : public QObject {
    Q_OBJECT

public:
    void now() { emit released(); }

signals:
    void released();
};

// A handler that records its PINs and, while `hold` is set, waits to be released.
struct Recorder {
    QStringList pins;
    Release release;
    bool hold = false;
    bool fail = false;

    // The failure flag is looked at after the wait, so with both flags set the handler would throw
    // on release and not on the sixth digit.
    static QCoro::Task<void> handle(Recorder *self, QString pin)
    {
        self->pins.append(pin);
        if (self->hold) {
            co_await qCoro(&self->release, &Release::released);
        }
        if (self->fail) {
            throw std::runtime_error("falhou");
        }
    }

    // Captures this, which ties each handler to a recorder that has to outlive it.
    PinCompletion completion()
    {
        return [this](QString pin) { return handle(this, std::move(pin)); };
    }
};

// Searches the pad's buttons by accessible name, so digit keys and the erase key Apagar are found
// the same way. No match gives nullptr.
QAbstractButton *key(PinPad &pad, const QString &name)
{
    for (auto *button : pad.findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == name) {
            return button;
        }
    }
    return nullptr;
}

TEST(PinPad, TheSixthDigitCallsTheHandlerOnceAndFurtherDigitsWaitUntilItEnds)
{
    Recorder recorder;
    recorder.hold = true;
    PinPad pad(recorder.completion());
    pad.show();
    QTest::keyClicks(&pad, QStringLiteral("12345"));
    EXPECT_EQ(pad.digits(), QStringLiteral("12345"));
    EXPECT_FALSE(pad.isBusy());

    // Five digits came from the keyboard and the sixth comes from a click, so both ways must feed
    // the same entry.
    QTest::mouseClick(key(pad, QStringLiteral("6")), Qt::LeftButton);
    EXPECT_TRUE(pad.isBusy());
    QTest::keyClick(&pad, Qt::Key_7, Qt::NoModifier);
    QTest::keyClick(&pad, Qt::Key_Backspace);
    EXPECT_EQ(pad.digits(), QStringLiteral("123456"));
    EXPECT_EQ(recorder.pins, QStringList{QStringLiteral("123456")});

    // The signal resumes the handler, and processing events lets the pad finish its own clean-up
    // before it is checked.
    recorder.release.now();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pad.isBusy());
    EXPECT_TRUE(pad.digits().isEmpty());
    QTest::keyClick(&pad, Qt::Key_4, Qt::NoModifier);
    EXPECT_EQ(pad.digits(), QStringLiteral("4"));
}

TEST(PinPad, AFailingHandlerLeavesThePadEmptyAndUsable)
{
    Recorder recorder;
    recorder.fail = true;
    PinPad pad(recorder.completion());
    QTest::keyClicks(&pad, QStringLiteral("000000"));
    EXPECT_EQ(recorder.pins.size(), 1);
    // No event loop turn is needed, because the handler did not suspend before it threw.
    EXPECT_FALSE(pad.isBusy());
    EXPECT_TRUE(pad.digits().isEmpty());
    QTest::keyClicks(&pad, QStringLiteral("12"));
    EXPECT_EQ(pad.digits(), QStringLiteral("12"));
}

TEST(PinPad, AHandlerOutlivingThePadTouchesNothing)
{
    Recorder recorder;
    recorder.hold = true;
    auto pad = std::make_unique<PinPad>(recorder.completion());
    QTest::keyClicks(pad.get(), QStringLiteral("999999"));
    // Destroys the pad in the middle of a call; the recorder was declared earlier and is still
    // there when the handler resumes.
    pad.reset();
    recorder.release.now();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.pins.size(), 1);
}

TEST(PinPad, DisabledIgnoresKeysAndClicksAndDisablesTheEraseKey)
{
    Recorder recorder;
    PinPad pad(recorder.completion());
    pad.show();
    QTest::keyClicks(&pad, QStringLiteral("12"));
    pad.setInputEnabled(false);
    // If these were accepted, the pad would reach 123456 and call the handler.
    QTest::keyClicks(&pad, QStringLiteral("3456"));
    QTest::keyClick(&pad, Qt::Key_Backspace);
    QTest::mouseClick(key(pad, QStringLiteral("5")), Qt::LeftButton);
    EXPECT_EQ(pad.digits(), QStringLiteral("12"));
    EXPECT_FALSE(key(pad, QStringLiteral("Apagar"))->isEnabled());
    EXPECT_TRUE(recorder.pins.isEmpty());

    pad.setInputEnabled(true);
    EXPECT_TRUE(key(pad, QStringLiteral("Apagar"))->isEnabled());
    // The erase key takes off the last digit, so the 12 kept through the disabled phase becomes 1.
    QTest::mouseClick(key(pad, QStringLiteral("Apagar")), Qt::LeftButton);
    EXPECT_EQ(pad.digits(), QStringLiteral("1"));
}

TEST(PinPad, OnlyOneDigitPressesAndBackspaceCount)
{
    Recorder recorder;
    PinPad pad(recorder.completion());
    QTest::keyClick(&pad, Qt::Key_Backspace);
    EXPECT_TRUE(pad.digits().isEmpty());

    QTest::keyClick(&pad, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(&pad, Qt::Key_Space);
    QTest::keyClick(&pad, Qt::Key_Minus);
    QTest::sendKeyEvent(QTest::KeyAction::Press, &pad, Qt::Key_8, QStringLiteral("8"), Qt::NoModifier);
    // An auto-repeated press, flagged by the final true, must not enter the digit again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"), true);
    QCoreApplication::sendEvent(&pad, &repeat);
    QTest::sendKeyEvent(QTest::KeyAction::Release, &pad, Qt::Key_8, QStringLiteral("8"), Qt::NoModifier);
    EXPECT_EQ(pad.digits(), QStringLiteral("8"));

    QTest::keyClick(&pad, Qt::Key_5, Qt::KeypadModifier);
    // Removes the keypad's 5 from 85. Had that 5 been ignored, the 8 would go and the check below
    // would fail.
    QTest::keyClick(&pad, Qt::Key_Backspace);
    EXPECT_EQ(pad.digits(), QStringLiteral("8"));
}

TEST(PinPad, TheErrorShowsUnderTheDotsAndTheDotsCountTheDigits)
{
    Recorder recorder;
    PinPad pad(recorder.completion());
    pad.setError(QStringLiteral("PIN incorreto."));
    auto *message = pad.findChild<QLabel *>(QStringLiteral("pinMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("PIN incorreto."));
    // Clearing the error must keep the same label alive, as the pointer found above is used again.
    pad.setError(std::nullopt);
    EXPECT_TRUE(message->text().isEmpty());

    QTest::keyClicks(&pad, QStringLiteral("12"));
    auto *dots = pad.findChild<PinDots *>();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->accessibleName(), QStringLiteral("PIN: 2 de 6 dígitos"));
}

}  // namespace
}  // namespace vorlek::ui

#include "pin_pad_test.moc"
