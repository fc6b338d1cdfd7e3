/*
 * Drives a PinPad with simulated keys and clicks and checks the digits it holds, when it passes a
 * full PIN to its completion handler and what state it is left in afterwards. Most tests build the
 * pad around Recorder, whose coroutine notes the PIN and can then suspend on a signal or throw, so
 * the test decides when and how the handler ends. After a release the event loop gets a turn
 * before the pad is examined. Line wrapping is checked against a text layout rebuilt from the
 * label's own font and width.
 */
#include "shared/pin_pad/pin_pad.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroSignal>
#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include <stdexcept>

namespace vorlek::ui {
namespace {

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

    // Being static, it takes the recorder as a pointer kept in the coroutine frame, so the
    // recorder must live until the handler ends. The PIN is noted before any suspension and so
    // shows up even while the handler is held.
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

    // The returned handler points back at this recorder, so tests declare the recorder before the
    // pad and the pad is destroyed first.
    PinCompletion completion()
    {
        return [this](QString pin) { return handle(this, std::move(pin)); };
    }
};

QCoro::Task<void> finished()
{
    co_return;
}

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

    QTest::mouseClick(key(pad, QStringLiteral("6")), Qt::LeftButton);
    EXPECT_TRUE(pad.isBusy());
    // Input during the busy phase is dropped, not queued: the 7 does not turn up after the
    // release, when a typed 4 gives just 4.
    QTest::keyClick(&pad, Qt::Key_7, Qt::NoModifier);
    QTest::keyClick(&pad, Qt::Key_Backspace);
    EXPECT_EQ(pad.digits(), QStringLiteral("123456"));
    EXPECT_EQ(recorder.pins, QStringList{QStringLiteral("123456")});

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
    // With hold unset the handler throws within the sixth key press, so the pad can be checked
    // without running the event loop.
    QTest::keyClicks(&pad, QStringLiteral("000000"));
    EXPECT_EQ(recorder.pins.size(), 1);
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
    // The handler is still suspended here, and its release fires after the pad is gone.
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
    // Added to 12, these four digits would make a full PIN, so an empty pins list shows that they
    // did not get through.
    QTest::keyClicks(&pad, QStringLiteral("3456"));
    QTest::keyClick(&pad, Qt::Key_Backspace);
    QTest::mouseClick(key(pad, QStringLiteral("5")), Qt::LeftButton);
    EXPECT_EQ(pad.digits(), QStringLiteral("12"));
    EXPECT_FALSE(key(pad, QStringLiteral("Apagar"))->isEnabled());
    EXPECT_TRUE(recorder.pins.isEmpty());

    pad.setInputEnabled(true);
    EXPECT_TRUE(key(pad, QStringLiteral("Apagar"))->isEnabled());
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
    // The last argument marks an auto-repeat, as from a held key. Press, repeat and release
    // together must add a single 8.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_8, Qt::NoModifier, QStringLiteral("8"), true);
    QCoreApplication::sendEvent(&pad, &repeat);
    QTest::sendKeyEvent(QTest::KeyAction::Release, &pad, Qt::Key_8, QStringLiteral("8"), Qt::NoModifier);
    EXPECT_EQ(pad.digits(), QStringLiteral("8"));

    // The keypad 5 must be taken for the check to hold: 8 becomes 85 and Backspace returns it to
    // 8, while an ignored 5 would leave the pad empty.
    QTest::keyClick(&pad, Qt::Key_5, Qt::KeypadModifier);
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
    pad.setError(std::nullopt);
    EXPECT_TRUE(message->text().isEmpty());

    QTest::keyClicks(&pad, QStringLiteral("12"));
    auto *dots = pad.findChild<PinDots *>();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->accessibleName(), QStringLiteral("PIN: 2 de 6 dígitos"));
}

// The lines the label shows its text on, wrapped as QLabel wraps it inside its contents.
QStringList shownLines(const QLabel &label)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no extent until its width is set, and the next line starts where this one
        // ends.
        line.setLineWidth(label.contentsRect().width());
        lines.append(label.text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

TEST(PinPad, AWrappedMessageBalancesItsLinesInsteadOfLeavingOneWordAlone)
{
    Recorder recorder;
    PinPad pad(recorder.completion());
    pad.setError(QStringLiteral("Os PINs não conferem. Vamos começar de novo."));
    auto *message = pad.findChild<QLabel *>(QStringLiteral("pinMessage"));
    const QFontMetrics metrics(message->font());
    // If the text measured 480 pixels, the loop would try widths of 520, 470, 360 and 300.
    const int natural = metrics.horizontalAdvance(message->text());
    // From wide enough for one line down to the keypad's width, whatever the font.
    for (const int width : {natural + 40, natural - 10, natural * 3 / 4, 300}) {
        pad.resize(width, pad.sizeHint().height());
        pad.show();
        QCoreApplication::processEvents();
        const QStringList lines = shownLines(*message);
        ASSERT_FALSE(lines.isEmpty()) << width;
        EXPECT_LE(lines.size(), 2) << width;
        if (lines.size() == 2) {
            EXPECT_TRUE(lines.last().contains(u' ')) << width << ": " << lines.join(u'|').toStdString();
            // Breaks fall between words, so the two lines cannot always be equal; the slack
            // allowed is the width of one word and its space.
            EXPECT_LE(std::abs(metrics.horizontalAdvance(lines.first()) - metrics.horizontalAdvance(lines.last())),
                      metrics.horizontalAdvance(QStringLiteral("começar ")))
                << width << ": " << lines.join(u'|').toStdString();
        }
    }
}

TEST(PinPad, TheHandlersCopyOfThePinOutlivesThePadsWipe)
{
    QString kept;
    // QString copies share one buffer until one is written to, so a pad that wiped its digits
    // through the shared data would blank kept too.
    PinPad pad([&kept](QString pin) {
        kept = pin;
        return finished();
    });
    QTest::keyClicks(&pad, QStringLiteral("482915"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pad.digits().isEmpty());
    EXPECT_EQ(kept, QStringLiteral("482915"));
}

}  // namespace
}  // namespace vorlek::ui

#include "pin_pad_test.moc"
