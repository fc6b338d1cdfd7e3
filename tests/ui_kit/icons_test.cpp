/*
 * Checks that the bundled fonts can draw the icons the application uses and that icon keys give
 * the right glyph, style and spoken name. The glyphs come from the navigation and from the key
 * list, and each is looked up in both the outlined and the filled font file. The navigation's own
 * choice of styles is tested on the destinations it builds.
 */
#include "support/app_routes.h"
#include "app/shell/shell_destinations.h"
#include "shared/theme/theme.h"
#include "shared/icons/app_icons.h"
#include "shared/icons/bundled_fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QRawFont>
#include <QSet>

namespace vorlek::ui {
namespace {


// Loads one font straight from its file, bypassing the font database. A file that cannot be opened
// gives an invalid font, which the caller has to check.
QRawFont bundledRawFont(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QRawFont(file.readAll(), 24);
}

// The glyph as drawn, so that two styles can be told apart by their pixels.
QImage drawn(Glyph glyph)
{
    // Colour and size are fixed, so two results can differ only through the glyph.
    return glyphPixmap(glyph, Qt::black, 48).toImage();
}

std::vector<Glyph> navigationGlyphs()
{
    // With all three modules on, the optional destinations are included too. Glyphs found in both
    // layouts stay in the list twice, which only repeats a check.
    const app::ShellModules everything{true, true, true};
    std::vector<Glyph> result;
    for (const auto &choice : {app::narrowDestinations(test::appNavigation(), everything, {}), app::railDestinations(test::appNavigation(), everything, {})}) {
        for (const auto &destination : choice.destinations) {
            result.push_back(destination.icon);
            result.push_back(destination.selectedIcon);
        }
    }
    return result;
}

TEST(IconFonts, AreBuiltInAndHoldEveryPictogramInItsStyle)
{
    const BundledFonts &fonts = bundledFonts();
    EXPECT_EQ(fonts.iconsOutlined, QStringLiteral("Material Icons Outlined"));
    EXPECT_EQ(fonts.iconsFilled, QStringLiteral("Material Icons"));
    EXPECT_EQ(fonts.text, QStringLiteral("Roboto"));
    // QFontInfo reports the font really in use, so a substitute for a missing family would show
    // here.
    EXPECT_EQ(QFontInfo(ui::TextTheme::standard().bodyLarge).family(), QStringLiteral("Roboto"));
    EXPECT_EQ(QFontInfo(iconFont(24, GlyphStyle::outlined)).family(), fonts.iconsOutlined);
    EXPECT_EQ(QFontInfo(iconFont(24, GlyphStyle::filled)).family(), fonts.iconsFilled);

    const QRawFont outlined = bundledRawFont(outlinedIconFontPath);
    const QRawFont filled = bundledRawFont(filledIconFontPath);
    // Stops the test here, as an invalid font would fail each glyph below and bury the cause.
    ASSERT_TRUE(outlined.isValid());
    ASSERT_TRUE(filled.isValid());
    std::vector<Glyph> used = navigationGlyphs();
    for (const QString &key : iconKeys()) {
        used.push_back(iconFor(key));
    }
    // An unknown key, so that the fallback label tag is covered as well.
    used.push_back(iconFor(u"sem ícone"));
    for (const Glyph glyph : used) {
        // Both styles: the navigation switches between them.
        EXPECT_TRUE(outlined.supportsCharacter(QChar(glyph.codePoint))) << std::hex << int(glyph.codePoint);
        EXPECT_TRUE(filled.supportsCharacter(QChar(glyph.codePoint))) << std::hex << int(glyph.codePoint);
    }
}

TEST(IconFonts, KeysAreOutlinedButTaxesIsTheFilledBank)
{
    EXPECT_EQ(iconFor(u"bank"), glyphs::accountBalance);
    EXPECT_EQ(iconFor(u"bank").style, GlyphStyle::outlined);
    // Both keys share one pictogram, and only the style tells them apart.
    EXPECT_EQ(iconFor(u"taxes"), glyphs::accountBalance.filled());
    for (const char16_t *key : {u"wallet", u"savings", u"home", u"health", u"lock", u"sales"}) {
        EXPECT_EQ(iconFor(key).style, GlyphStyle::outlined);
    }
    EXPECT_NE(drawn(iconFor(u"bank")), drawn(iconFor(u"taxes"))) << "the two styles draw differently";
    // The inequality above would also hold if just one image were null, so this one is checked to
    // have been drawn.
    EXPECT_FALSE(drawn(iconFor(u"bank")).isNull());
}

TEST(IconNames, EveryKeyIsSpokenInWordsOfItsOwn)
{
    EXPECT_EQ(iconName(u"bank"), QStringLiteral("Banco"));
    EXPECT_EQ(iconName(u"savings"), QStringLiteral("Poupança"));
    EXPECT_EQ(iconName(u"sem ícone"), QStringLiteral("Etiqueta"));
    QSet<QString> names;
    for (const QString &key : iconKeys()) {
        // A key without a name must not be read out as the raw key.
        EXPECT_NE(iconName(key), key);
        names.insert(iconName(key));
    }
    EXPECT_EQ(names.size(), iconKeys().size()) << "two keys would sound alike";
}

TEST(IconFonts, NavigationShowsOutlinedIconsAndTheFilledOneWhenSelected)
{
    for (const auto &destination : app::railDestinations(test::appNavigation(), app::ShellModules{true, true, true}, {}).destinations) {
        EXPECT_EQ(destination.icon.style, GlyphStyle::outlined) << destination.label.toStdString();
        EXPECT_EQ(destination.selectedIcon.style, GlyphStyle::filled) << destination.label.toStdString();
    }
    // The last narrow destination opens the rest. Its selected icon is another pictogram, not just
    // the filled form of the first, so it is checked apart from the rail.
    const auto more = app::narrowDestinations(test::appNavigation(), {}, {}).destinations.back();
    EXPECT_EQ(more.icon, glyphs::menu);
    EXPECT_EQ(more.selectedIcon, glyphs::menuOpen.filled());
}

}  // namespace
}  // namespace vorlek::ui
