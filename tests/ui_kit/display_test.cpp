/*
 * Exercises the display widgets and helpers directly, without the application around them: amounts
 * and their hidden form, pickers, the level bar, the update banner, profile photos and the painted
 * mark. Signals are caught with QSignalSpy, animations are moved by setting their time, and
 * painting is checked by reading pixels back from a QImage. The photo tests go from the picture
 * cropper through the size limit on reading to the whole path from file to base64, using encoded
 * pictures, a byte-counting device and a temporary folder as input.
 */
#include "shared/theme/theme_controller.h"
#include "shared/brand/vorlek_mark.h"
#include "shared/display/content_width.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/hide_values_state.h"
#include "shared/display/image_tools.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_format.h"
#include "shared/display/money_text.h"
#include "shared/display/pickers.h"
#include "shared/display/update_banner.h"
#include "shared/icons/app_icons.h"
#include "core/errors.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace vorlek::ui {
namespace {

// The no-break space between the currency sign and the digits. An ordinary space in the formatted
// text would make the comparisons fail even though it looks the same.
const QString nbsp = QStringLiteral("\u00A0");

TEST(MoneyText, ShowsTheMoneyFormatOrTheHiddenForm)
{
    QWidget host;
    // The texts below are never handed this state; the host widget is all the two have in common,
    // so the state is attached before any text is created on it.
    HideValuesState state;
    state.attach(&host);
    struct Case {
        qint64 cents;
        bool sign;
        QString expected;
    };
    // Amounts are in cents, so -150 reads 1,50 with a minus before the currency sign. The sign
    // option only adds a plus to positive amounts: zero stays bare even with it on, and a negative
    // amount keeps its minus with it off.
    const Case cases[] = {
        {0, true, QStringLiteral("R$") + nbsp + QStringLiteral("0,00")},
        {-150, false, QStringLiteral("-R$") + nbsp + QStringLiteral("1,50")},
        {123456789, true, QStringLiteral("+R$") + nbsp + QStringLiteral("1.234.567,89")},
        {100000, false, QStringLiteral("R$") + nbsp + QStringLiteral("1.000,00")},
    };
    for (const Case &c : cases) {
        MoneyText text(c.cents, {.sign = c.sign}, &host);
        EXPECT_EQ(text.text(), c.expected);
        // The hidden form is the same for each case, so neither the minus nor the number of digits
        // shows through. An existing text has to follow the change in both directions, and showing
        // again leaves the state ready for the next case.
        state.setHidden(true);
        EXPECT_EQ(text.text(), QStringLiteral("R$\u00A0\u2022\u2022\u2022\u2022"));
        state.setHidden(false);
    }
}

TEST(AnimatedMoney, RunsThroughIntermediateAmountsAndEndsOnTheNewOne)
{
    AnimatedMoney money(100);
    EXPECT_EQ(money.text(), moneyText(100));
    money.setCents(200);
    // The test sets the time on this animation itself, so it needs neither an event loop nor real
    // waiting.
    QVariantAnimation *animation = money.animation();
    EXPECT_EQ(animation->duration(), 600);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
    // Half of the 600 ms is not half of the amount: OutCubic gives 1 - 0.5³ = 0.875 there, about
    // 187 of the way from 100 to 200 cents. The checks only ask for something other than both
    // ends, so rounding does not matter.
    animation->setCurrentTime(300);
    const QString halfway = money.text();
    EXPECT_NE(halfway, moneyText(100));
    EXPECT_NE(halfway, moneyText(200));
    animation->setCurrentTime(600);
    EXPECT_EQ(money.text(), moneyText(200));
}

TEST(AnimatedMoney, ALoadingFigureShowsItsFirstAmountAtOnceThenAnimates)
{
    // Without an amount the text reads as zero, and the first real amount replaces it with no run
    // through the values between.
    AnimatedMoney money(std::nullopt);
    EXPECT_EQ(money.text(), moneyText(0));
    money.setCents(123456);
    EXPECT_NE(money.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(money.text(), moneyText(123456));
    // A first amount equal to the stand-in counts as its appearance too.
    AnimatedMoney zero(std::nullopt);
    // The text does not change here, but the figure must still remember that it has received an
    // amount. If it compared only the shown value, the 500 that follows would be taken for the
    // first one and appear without animation.
    zero.setCents(0);
    zero.setCents(500);
    EXPECT_EQ(zero.animation()->state(), QAbstractAnimation::Running);
    // This figure already shows 123456, so its second amount has to animate, and downwards as well
    // as upwards.
    money.setCents(200);
    EXPECT_EQ(money.animation()->state(), QAbstractAnimation::Running);
    money.animation()->setCurrentTime(600);
    EXPECT_EQ(money.text(), moneyText(200));
}

TEST(HideValuesButton, AsksForTheOppositeStateAndFollowsIt)
{
    QWidget host;
    HideValuesState state;
    state.attach(&host);
    HideValuesButton button({}, &host);
    QSignalSpy asked(&state, &HideValuesState::toggleRequested);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Esconder valores"));
    // The click reports the wanted value, true while amounts are shown. The test then plays the
    // owner's part by calling setHidden, and the tooltip must follow the state.
    button.click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).at(0).toBool());
    state.setHidden(true);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Mostrar valores"));
}

TEST(IconFor, MapsEveryStoredKeyAndGivesTheLabelTagOtherwise)
{
    // Adding or removing a key breaks this count on purpose of being exact, so the number has to
    // change together with the list.
    EXPECT_EQ(iconKeys().size(), 31);
    for (const QString &key : iconKeys()) {
        // The label tag is what an unknown key gets, so a listed key that yields it has no icon of
        // its own.
        EXPECT_NE(iconFor(key), glyphs::labelOutline) << key.toStdString();
    }
    EXPECT_EQ(iconFor(u"bank"), glyphs::accountBalance);
    EXPECT_EQ(iconFor(u"other"), glyphs::moreHoriz.filled());
    EXPECT_EQ(iconFor(u""), glyphs::labelOutline);
    // Keys are matched with their case: "bank" is known and "Bank" is not.
    EXPECT_EQ(iconFor(u"Bank"), glyphs::labelOutline);
    EXPECT_EQ(iconFor(u"unknown"), glyphs::labelOutline);
}

TEST(LevelBar, ClampsItsValue)
{
    LevelBar bar(0.5, Qt::red);
    // The filled part is measured against the widget's width, so the size is fixed first: 0.5 of
    // 200 gives 100, while 1.7 and -0.2 stop at 200 and 0 instead of running past the ends.
    bar.resize(200, 8);
    EXPECT_DOUBLE_EQ(bar.filledRect().width(), 100);
    bar.setValue(1.7);
    EXPECT_DOUBLE_EQ(bar.filledRect().width(), 200);
    bar.setValue(-0.2);
    EXPECT_DOUBLE_EQ(bar.filledRect().width(), 0);
}

TEST(ColorPicker, SelectsOnlyAPaletteColourAndReportsTaps)
{
    ColorPicker picker(0xFF1E88E5);
    EXPECT_EQ(picker.selected(), std::optional<quint32>(0xFF1E88E5));
    // Each swatch is named by its own colour.
    EXPECT_EQ(picker.swatch(0)->accessibleName(), QStringLiteral("Verde-azulado"));
    EXPECT_EQ(picker.swatch(13)->accessibleName(), QStringLiteral("Cinza-azulado"));
    // A set drops duplicates, so its size equals the palette's only if no two swatches share a
    // name.
    QSet<QString> names;
    for (int i = 0; i < static_cast<int>(colorPalette.size()); ++i) {
        names.insert(picker.swatch(i)->accessibleName());
    }
    EXPECT_EQ(names.size(), static_cast<qsizetype>(colorPalette.size()));
    EXPECT_EQ(paletteColorName(0xFF0E4D64), QStringLiteral("Cor"));
    // A colour outside the palette clears the earlier selection instead of leaving the old swatch
    // marked.
    picker.setSelected(0xFF0E4D64);
    EXPECT_EQ(picker.selected(), std::nullopt);
    QSignalSpy chosen(&picker, &ColorPicker::colorChosen);
    picker.swatch(13)->click();
    ASSERT_EQ(chosen.size(), 1);
    // The value is read back as an unsigned 32-bit ARGB number, the same form the constructor
    // takes.
    EXPECT_EQ(chosen.at(0).at(0).value<quint32>(), 0xFF546E7Au);
    EXPECT_TRUE(picker.swatch(13)->isChecked());
}

TEST(IconPicker, KeepsTheGivenOrderAndSelectsOnlyAListedKey)
{
    // "home" is not among the offered keys, so nothing starts selected. "nope" is offered although
    // it has no icon, since the list decides what can be chosen.
    IconPicker picker({QStringLiteral("food"), QStringLiteral("nope")}, QStringLiteral("home"), Qt::blue);
    EXPECT_EQ(picker.selected(), std::nullopt);
    // Named by what they show, an unknown key by its label tag.
    EXPECT_EQ(picker.option(0)->accessibleName(), QStringLiteral("Alimentação"));
    EXPECT_EQ(picker.option(1)->accessibleName(), QStringLiteral("Etiqueta"));
    QSignalSpy chosen(&picker, &IconPicker::iconChosen);
    picker.option(1)->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("nope"));
    // Only the spy listens to the signal, so the picker has updated its selection by itself on the
    // click.
    EXPECT_EQ(picker.selected(), std::optional<QString>(QStringLiteral("nope")));
}

TEST(EntityAvatar, AColourStoredWithoutAlphaStillPaintsItsTint)
{
    for (const bool dark : {false, true}) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // Starting fully transparent means that any alpha found later was put there by the avatar.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // 0x00336699 has zero alpha and fromRgba keeps it, so painting with the colour as stored
        // would leave no trace. Both themes are tried because the tint is chosen with the dark
        // flag.
        paintEntityAvatar(painter, QRectF(0, 0, 40, 40), glyphs::creditCard, QColor::fromRgba(0x00336699), dark);
        painter.end();
        // Near the rim, away from the icon: the tint alone.
        EXPECT_GT(qAlpha(image.pixel(20, 3)), 0) << (dark ? "dark" : "light");
    }
}

TEST(ContentWidth, CapsTheChildAndCentresItAtTheTop)
{
    auto *child = new QWidget;
    // An expanding child takes all the room it is given, so the geometry below shows the limit of
    // the box and not the child's own preference.
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ContentWidth box(child, 760);
    box.resize(1000, 500);
    // Qt holds back the resize event of a hidden widget until it is shown; after this, the second
    // resize reaches the box at once.
    box.show();
    // The spare width is split evenly: (1000 - 760) / 2 = 120 on the left. At 600 the box is
    // narrower than the cap, so the child fills it from 0.
    EXPECT_EQ(child->geometry(), QRect(120, 0, 760, 500));
    box.resize(600, 500);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 600, 500));
}

TEST(UpdateBanner, AnnouncesTheVersionAndOffersOnlyHttpsDownloads)
{
    UpdateBanner banner;
    EXPECT_FALSE(banner.isVisibleTo(nullptr) && banner.update().has_value());
    QSignalSpy requested(&banner, &UpdateBanner::downloadRequested);
    // The button is looked up by its object name, which therefore has to stay the same in the
    // widget and here.
    auto *download = banner.findChild<QAbstractButton *>(QStringLiteral("downloadButton"));

    banner.setUpdate(UpdateNotice{QStringLiteral("1.3"), QUrl(QStringLiteral("https://example.com/comprar.html"))});
    download->click();
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.com/comprar.html")));

    // None of these uses https. The first one also follows an accepted notice, so refusing an
    // address has to drop the notice already held as well as hide the banner.
    for (const char *address : {"http://example.com/x", "file:///etc/passwd", "javascript:alert(1)"}) {
        banner.setUpdate(UpdateNotice{QStringLiteral("1.3"), QUrl(QString::fromLatin1(address))});
        EXPECT_TRUE(banner.isHidden()) << address;
        EXPECT_FALSE(banner.update()) << address;
        // click() also works on a button that is not visible, so this shows that no request goes
        // out without a held notice; the count after the loop is still the 1 from the https
        // address.
        download->click();
    }
    EXPECT_EQ(requested.size(), 1);
    banner.setUpdate(std::nullopt);
    EXPECT_TRUE(banner.isHidden());
}

// Gives the bytes a picture file of that format would hold, written in memory through a QBuffer
// over the returned array.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(SquarePhoto, TakesTheMiddleSquareAt192Pixels)
{
    // Red left and right bands of 50 pixels around a blue middle: only blue may remain.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the picture is encoded.
    QPainter(&picture).fillRect(50, 0, 200, 200, Qt::blue);
    // The middle square of 300 x 200 starts at (300 - 200) / 2 = 50, exactly where the blue does.
    const std::optional<QString> base64 = test::run(squarePhotoBase64(encoded(picture, "JPG")));
    ASSERT_TRUE(base64.has_value());
    const QImage photo = QImage::fromData(QByteArray::fromBase64(base64->toLatin1()), "PNG");
    EXPECT_EQ(photo.size(), QSize(192, 192));
    // The outer points lie one pixel inside the left and right edges, where a crop that is off
    // centre would show red first. The thresholds leave room for JPEG loss and for blending while
    // scaling.
    for (const QPoint point : {QPoint(1, 96), QPoint(190, 96), QPoint(96, 96)}) {
        const QColor pixel = photo.pixelColor(point);
        EXPECT_GT(pixel.blue(), 200) << point.x();
        EXPECT_LT(pixel.red(), 60) << point.x();
    }

    QImage square(192, 192, QImage::Format_RGB32);
    square.fill(Qt::green);
    // The direct form, without a coroutine, on a picture that already has the final size.
    const auto same = squarePhotoBase64Now(encoded(square, "PNG"));
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(same->toLatin1())).size(), QSize(192, 192));

    EXPECT_EQ(test::run(squarePhotoBase64(QByteArray("not an image"))), std::nullopt);
}

// A picture file of a given size that counts the bytes taken from it; sequential, it tells no
// size, as a pipe does.
class CountingPicture final : public QIODevice {
public:
    CountingPicture(qint64 size, bool sequential) : _size(size), _sequential(sequential)
    {
        // Unbuffered, because QIODevice would otherwise read ahead in blocks of its own and the
        // counts would no longer be those of the code under test.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return _sequential; }
    qint64 size() const override { return _sequential ? 0 : _size; }
    qint64 bytesRead() const { return _read; }
    qint64 largestRequest() const { return _largestRequest; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Recorded before it is cut to what is left, so an oversized request shows up even when
        // the picture is small.
        _largestRequest = std::max(_largestRequest, maxSize);
        // _read doubles as the position. With 100 bytes, a request for 1000 gets 100 and the next
        // one gets 0, which ends the reading.
        const qint64 count = std::min(maxSize, _size - _read);
        std::fill_n(data, count, 'x');
        _read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 _size;
    bool _sequential;
    qint64 _read = 0;
    qint64 _largestRequest = 0;
};

TEST(PhotoFile, APictureFilePastTheLimitIsRefusedBeforeItIsRead)
{
    // The size is known beforehand here, so one byte too many is enough to refuse without touching
    // the content.
    CountingPicture large(profilePhotoFileLimit + 1, false);
    EXPECT_EQ(readPhotoBytes(large), std::nullopt);
    EXPECT_EQ(large.bytesRead(), 0);

    // The cast comes before the shift because 1 << 40 does not fit an int. With no size to ask
    // for, the reader must stop by itself, and it takes exactly one byte past the limit: that byte
    // tells a file that is too large from one that just fits.
    CountingPicture endless(qint64(1) << 40, true);
    EXPECT_EQ(readPhotoBytes(endless), std::nullopt);
    EXPECT_EQ(endless.bytesRead(), profilePhotoFileLimit + 1);

    for (const bool sequential : {false, true}) {
        // Exactly the limit is still accepted, with or without a known size.
        CountingPicture atLimit(profilePhotoFileLimit, sequential);
        const std::optional<QByteArray> bytes = readPhotoBytes(atLimit);
        ASSERT_TRUE(bytes.has_value()) << sequential;
        EXPECT_EQ(bytes->size(), profilePhotoFileLimit) << sequential;

        // A small picture is read without a buffer the size of the limit.
        CountingPicture small(100, sequential);
        EXPECT_EQ(readPhotoBytes(small).value_or(QByteArray()).size(), 100) << sequential;
        EXPECT_LT(small.largestRequest(), profilePhotoFileLimit / 100) << sequential;
    }
}

TEST(PhotoFile, IsReadAndDecodedOffTheCallingThread)
{
    const test::TempFolder folder;
    // Writes the bytes and then sets the file's length. A length beyond the bytes extends the
    // file, which is how a short PNG becomes one past the limit.
    const auto write = [&folder](const QString &name, const QByteArray &bytes, qint64 size) {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.resize(size);
        return file.fileName();
    };
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(Qt::green);
    const QByteArray png = encoded(square, "PNG");
    const QString picture = write(QStringLiteral("foto.png"), png, png.size());
    // Sparse: as large as its size says without taking the room.
    const QString huge = write(QStringLiteral("enorme.png"), png, profilePhotoFileLimit + 1);

    QThread *const caller = QThread::currentThread();
    // Filled by the decoder on another thread and read here only after test::run has returned, so
    // it needs no lock.
    QList<QThread *> decodedOn;
    // Does the real decoding and also notes the thread it ran on; its number of entries is the
    // number of decodes.
    const PhotoDecoder decode = [&decodedOn](const QByteArray &bytes) {
        decodedOn.append(QThread::currentThread());
        return squarePhotoBase64Now(bytes);
    };
    const PhotoChoice chosen = test::run(photoFromFile(picture, decode));
    EXPECT_EQ(chosen.outcome, PhotoChoice::Outcome::photo);
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(chosen.base64.toLatin1())).size(), QSize(192, 192));
    ASSERT_EQ(decodedOn.size(), 1);
    EXPECT_NE(decodedOn.front(), caller);

    // This file starts with a valid PNG, so only its length can be the reason for the refusal.
    EXPECT_EQ(test::run(photoFromFile(huge, decode)).outcome, PhotoChoice::Outcome::tooLarge);
    EXPECT_EQ(test::run(photoFromFile(folder.file(QStringLiteral("nenhuma.png")), decode)).outcome,
              PhotoChoice::Outcome::unusable);
    EXPECT_EQ(decodedOn.size(), 1) << "neither the large nor the missing file reaches the decoder";
    // The content decides, not the .png name. No decoder is passed, so this call also covers the
    // default one.
    const PhotoChoice notAPicture = test::run(photoFromFile(write(QStringLiteral("texto.png"), "texto", 5)));
    EXPECT_EQ(notAPicture.outcome, PhotoChoice::Outcome::unusable);

    // The bytes-only form gives the same photo.
    EXPECT_TRUE(test::run(squarePhotoBase64(png)).has_value());
}

TEST(PhotoCache, DecodesOnceAndStartsOverPastTwentyEntries)
{
    PhotoCache cache;
    const QString first = QStringLiteral("AAEC");
    // Holding this copy keeps the first buffer alive. A later decode therefore cannot land on the
    // same address, which is what makes the pointer comparisons below meaningful.
    const QByteArray bytes = cache.bytes(first);
    EXPECT_EQ(bytes, QByteArray::fromHex("000102"));
    // An equal address means the stored array was shared, not decoded again into equal bytes.
    EXPECT_EQ(cache.bytes(first).constData(), bytes.constData());
    // Twenty further texts, the base64 of "0" to "19", none equal to the first: 1 + 20 = 21
    // entries.
    for (int i = 0; i < 20; ++i) {
        cache.bytes(QString::fromLatin1(QByteArray::number(i).toBase64()));
    }
    EXPECT_EQ(cache.size(), 21);
    // The 22nd lookup, even of a cached text, empties the cache first.
    EXPECT_NE(cache.bytes(first).constData(), bytes.constData());
    // Only the text just looked up remains, decoded afresh.
    EXPECT_EQ(cache.size(), 1);
    // Text that is not base64 raises an error instead of giving empty bytes.
    EXPECT_THROW(cache.bytes(QStringLiteral("%%%")), FormatError);
}

TEST(VorlekMark, StrokesThickerBelowThirtyPixels)
{
    EXPECT_EQ(markStrokeUnits(112), 10);
    EXPECT_EQ(markStrokeUnits(36), 10);
    // 30 and 29 pin the boundary: 30 itself still gets the thinner stroke.
    EXPECT_EQ(markStrokeUnits(30), 10);
    EXPECT_EQ(markStrokeUnits(29), 12);
}

TEST(VorlekMark, PaintsTheBackgroundAndKeepsItsOwnStrokeAndDotColours)
{
    for (const QColor background : {QColor(0x0E, 0x4D, 0x64), QColor(0x08, 0x2D, 0x3A)}) {
        QImage image(112, 112, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintVorlekMark(painter, QRectF(0, 0, 112, 112), background);
        painter.end();
        EXPECT_EQ(image.pixelColor(56, 100), background);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // rounded corner
        // Exact colours can be expected only where the shape fully covers the pixel, away from
        // smoothed edges. These points belong to the 112-pixel size and must move if it or the
        // drawing changes.
        EXPECT_EQ(image.pixelColor(28, 66), QColor::fromRgba(0xFFF4F1EA));
        EXPECT_EQ(image.pixelColor(84, 27), QColor::fromRgba(0xFFF2B35B));
    }
}

}  // namespace
}  // namespace vorlek::ui
