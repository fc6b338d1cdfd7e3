/*
 * Describes a pictogram as a small value, a code point with a style, and lists the ones in use as
 * compile-time constants. Callers pick a constant, switch its style with `filled` if they need to,
 * and pass it to `paintGlyph` to draw with an open painter or to `glyphPixmap` to get a picture of
 * its own. The style decides which font is used; the code point decides the character in it.
 */
#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace vorlek::ui {

// The two drawings of every pictogram: outlined, as icons are shown, and filled, for the
// selected navigation destination and the few keys drawn filled. Both fonts share code points.
enum class GlyphStyle : quint8 { outlined, filled };

// One pictogram of the icon fonts, by its code point and style.
struct Glyph {
    // One UTF-16 unit, so only code points up to 0xffff fit; those below run from 0xe000 to
    // 0xf1e4, inside Unicode's private use area. Zero marks the null glyph.
    char16_t codePoint = 0;
    GlyphStyle style = GlyphStyle::outlined;

    // The style plays no part: a filled glyph with code point 0 is null too, though it does not
    // equal `Glyph{}`.
    bool isNull() const { return codePoint == 0; }
    // For a null glyph this is a one-character string holding U+0000, not an empty one, so
    // `isNull` has to be asked first.
    QString text() const { return QString(QChar(codePoint)); }
    // Returns a copy and leaves the constant as it is; being `constexpr`, it can be used inside
    // the constant table of icon keys.
    constexpr Glyph filled() const { return Glyph{codePoint, GlyphStyle::filled}; }
    constexpr Glyph outlined() const { return Glyph{codePoint, GlyphStyle::outlined}; }
    bool operator==(const Glyph &) const = default;
};

// The pictograms the application uses, named after the icon fonts' own names; outlined unless
// asked for filled.
namespace glyphs {
// The braces refuse a value too big for `char16_t` at compile time, and leaving the style out
// gives the outlined one.
inline constexpr Glyph accountBalance{0xe84f};
inline constexpr Glyph accountBalanceWallet{0xe850};
inline constexpr Glyph savings{0xe2eb};
inline constexpr Glyph payments{0xef63};
inline constexpr Glyph smartphone{0xe32c};
inline constexpr Glyph trendingUp{0xe8e5};
inline constexpr Glyph creditCard{0xe870};
inline constexpr Glyph lock{0xe897};
// The outlined font draws these as their outlined forms; the "_outline" names of the filled
// font are not in it.
inline constexpr Glyph lockOutline = lock;
inline constexpr Glyph restaurant{0xe56c};
inline constexpr Glyph shoppingCart{0xe8cc};
inline constexpr Glyph home{0xe88a};
inline constexpr Glyph directionsCar{0xe531};
inline constexpr Glyph directionsBus{0xe530};
inline constexpr Glyph favoriteBorder{0xe87e};
inline constexpr Glyph sportsEsports{0xea28};
inline constexpr Glyph school{0xe80c};
inline constexpr Glyph subscriptions{0xe064};
inline constexpr Glyph shoppingBag{0xf1cc};
inline constexpr Glyph receiptLong{0xef6e};
inline constexpr Glyph receipt{0xe8b0};
inline constexpr Glyph pets{0xe91d};
inline constexpr Glyph flight{0xe539};
inline constexpr Glyph cardGiftcard{0xe8f6};
inline constexpr Glyph checkroom{0xf19e};
inline constexpr Glyph spa{0xeb4c};
inline constexpr Glyph wifi{0xe63e};
inline constexpr Glyph work{0xe8f9};
inline constexpr Glyph addCard{0xeb86};
inline constexpr Glyph percent{0xeb58};
inline constexpr Glyph sell{0xf05b};
inline constexpr Glyph moreHoriz{0xe5d3};
inline constexpr Glyph label{0xe892};
// The same value as `label`, so the two compare equal and code cannot tell which name was used.
inline constexpr Glyph labelOutline = label;
inline constexpr Glyph visibility{0xe8f4};
inline constexpr Glyph visibilityOff{0xe8f5};
inline constexpr Glyph add{0xe145};
inline constexpr Glyph check{0xe5ca};
inline constexpr Glyph close{0xe5cd};
inline constexpr Glyph search{0xe8b6};
inline constexpr Glyph arrowBack{0xe5c4};
inline constexpr Glyph event{0xe878};
inline constexpr Glyph calendarToday{0xe935};
inline constexpr Glyph chevronLeft{0xe5cb};
inline constexpr Glyph chevronRight{0xe5cc};
inline constexpr Glyph arrowDropDown{0xe5c5};
inline constexpr Glyph menu{0xe5d2};
inline constexpr Glyph menuOpen{0xe9bd};
inline constexpr Glyph eventNote{0xe616};
inline constexpr Glyph insights{0xf092};
inline constexpr Glyph category{0xe574};
inline constexpr Glyph backup{0xe864};
inline constexpr Glyph settings{0xe8b8};
inline constexpr Glyph flag{0xe153};
inline constexpr Glyph systemUpdate{0xe62a};
inline constexpr Glyph deleteForever{0xe872};
inline constexpr Glyph archive{0xe149};
inline constexpr Glyph unarchive{0xe169};
inline constexpr Glyph searchOff{0xea76};
inline constexpr Glyph expandLess{0xe5ce};
inline constexpr Glyph expandMore{0xe5cf};
inline constexpr Glyph edit{0xe3c9};
inline constexpr Glyph notifications{0xe7f4};
inline constexpr Glyph info{0xe88e};
inline constexpr Glyph person{0xe7fd};
inline constexpr Glyph repeat{0xe040};
// Has a code point of its own, 0xe001 beside the 0xe000 of `error`, so unlike `lockOutline` it is
// no alias.
inline constexpr Glyph errorOutline{0xe001};
inline constexpr Glyph autorenew{0xe863};
inline constexpr Glyph swapHoriz{0xe8d4};
inline constexpr Glyph warningAmber{0xf083};
inline constexpr Glyph viewList{0xe8ef};
inline constexpr Glyph calendarMonth{0xebcc};
inline constexpr Glyph eventAvailable{0xe614};
inline constexpr Glyph stopCircle{0xef71};
inline constexpr Glyph pix{0xeaa3};
inline constexpr Glyph pieChart{0xe6c4};
inline constexpr Glyph trendingFlat{0xe8e4};
inline constexpr Glyph northEast{0xf1e1};
inline constexpr Glyph southEast{0xf1e4};
inline constexpr Glyph notificationsActive{0xe7f7};
inline constexpr Glyph error{0xe000};
inline constexpr Glyph phonelinkLock{0xe0dc};
inline constexpr Glyph wifiOff{0xe648};
inline constexpr Glyph pin{0xf045};
inline constexpr Glyph cloudSync{0xeb5a};
inline constexpr Glyph restore{0xe929};
inline constexpr Glyph cloudDownload{0xe2c0};
inline constexpr Glyph personAdd{0xe7fe};
// Checked and unchecked are two code points, not two styles of one, so showing the other state
// takes the other constant rather than a call to `filled`.
inline constexpr Glyph radioChecked{0xe837};
inline constexpr Glyph radioUnchecked{0xe836};
inline constexpr Glyph dashboard{0xe871};
inline constexpr Glyph remove{0xe15b};
inline constexpr Glyph addCircle{0xe147};
inline constexpr Glyph removeCircle{0xe15c};
inline constexpr Glyph cloud{0xe2bd};
inline constexpr Glyph cloudDone{0xe2bf};
inline constexpr Glyph cloudOff{0xe2c1};
inline constexpr Glyph devices{0xe1b1};
inline constexpr Glyph folderOff{0xeb83};
inline constexpr Glyph login{0xea77};
inline constexpr Glyph sync{0xe627};
inline constexpr Glyph linkOff{0xe16f};
inline constexpr Glyph merge{0xeb98};
inline constexpr Glyph key{0xe73c};
inline constexpr Glyph keyOff{0xeb84};
inline constexpr Glyph warning{0xe002};
inline constexpr Glyph fingerprint{0xe90d};
}  // namespace glyphs

// The family of the icon font of a style, loaded on first use.
QString iconFontFamily(GlyphStyle style);
// The size is rounded to whole pixels and is at least 1.
QFont iconFont(qreal pixelSize, GlyphStyle style = GlyphStyle::outlined);

// Draws the glyph centred in `box`, `pixelSize` high.
void paintGlyph(QPainter &painter, const QRectF &box, Glyph glyph, const QColor &color, qreal pixelSize);
// `pixelSize` is in logical pixels: 24 at a ratio of 1.5 gives a pixmap 36 pixels wide that still
// lays out as 24. A null glyph gives a fully transparent one.
QPixmap glyphPixmap(Glyph glyph, const QColor &color, int pixelSize, qreal devicePixelRatio = 1.0);

}  // namespace vorlek::ui
