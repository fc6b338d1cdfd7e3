/*
 * Assembles complete themes from a brightness and a seed, and blends two of them. buildTheme
 * generates a tonal scheme first and then overwrites some roles for the brightness; roles left
 * alone keep their tonal value. The type scale is the same for both brightnesses, and the finance
 * colours come from the same seed.
 */
#include "shared/theme/theme.h"

#include "shared/icons/bundled_fonts.h"

namespace vorlek::ui {

namespace {

QFont roboto(int pixelSize, int weight, double letterSpacing = 0.0)
{
    QFont font(ui::bundledFonts().text);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0.0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QColor hex(quint32 rgb)
{
    return QColor::fromRgb(rgb);
}

void replaceLightRoles(ColorScheme &scheme, quint32 seedArgb)
{
    const QColor seed = QColor::fromRgba(seedArgb);
    scheme.primary = seed;
    scheme.onPrimary = QColor(Qt::white);
    // A 3% tint, scaled down further by a translucent seed's alpha. The default seed's red of 14
    // over 245 gives about 238.
    scheme.surface = blend(seed, 0.03 * seed.alphaF(), hex(0xF5F5F5));
    scheme.surfaceContainerLow = QColor(Qt::white);
    scheme.surfaceContainer = QColor(Qt::white);
}

// Dark surfaces stay neutral greys whatever the seed: tinted darks read as muddy.
void replaceDarkRoles(ColorScheme &scheme)
{
    scheme.surface = hex(0x121212);
    scheme.surfaceContainerLowest = hex(0x0D0D0D);
    scheme.surfaceContainerLow = hex(0x1E1E1E);
    scheme.surfaceContainer = hex(0x1A1A1A);
    scheme.surfaceContainerHigh = hex(0x262626);
    scheme.surfaceContainerHighest = hex(0x2E2E2E);
    scheme.onSurface = hex(0xEDEDED);
    scheme.onSurfaceVariant = hex(0xB8B3B0);
    scheme.outline = hex(0x555555);
    scheme.outlineVariant = hex(0x333333);
}

}  // namespace

TextTheme TextTheme::standard()
{
    // The fonts fill TextTheme by position, from displayLarge to labelSmall, so this order must
    // match the declaration.
    return {
        roboto(57, 400, -0.25), roboto(45, 400), roboto(36, 400),
        roboto(32, 400), roboto(28, 400), roboto(24, 400),
        roboto(22, 400), roboto(16, 500, 0.15), roboto(14, 500, 0.1),
        roboto(16, 400, 0.5), roboto(14, 400, 0.25), roboto(12, 400, 0.4),
        roboto(14, 500, 0.1), roboto(12, 500, 0.5), roboto(11, 500, 0.5),
    };
}

QFont styled(QFont font, int weight, int pixelSize)
{
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Zero, the default, keeps the font's own size; setPixelSize needs a positive value.
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    return font;
}

double Theme::railIndicatorOpacity() const
{
    return isDark() ? shapes.railIndicatorOpacityDark : shapes.railIndicatorOpacityLight;
}

Theme Theme::lerp(const Theme &from, const Theme &to, double t)
{
    // Brightness, seed, fonts and shapes switch at once, so even at t = 0 isDark answers for the
    // target while the colours are still those of the start.
    Theme theme = to;
    theme.colors = ColorScheme::lerp(from.colors, to.colors, t);
    theme.finance = from.finance.lerp(&to.finance, t);
    return theme;
}

Theme buildTheme(Brightness brightness, quint32 seedArgb)
{
    // This must come before the replacements below, which would otherwise be overwritten.
    ColorScheme scheme = ColorScheme::tonalSpot(seedArgb, brightness);
    if (brightness == Brightness::light) {
        replaceLightRoles(scheme, seedArgb);
    } else {
        replaceDarkRoles(scheme);
    }
    Theme theme;
    theme.brightness = brightness;
    theme.seed = seedArgb;
    theme.colors = scheme;
    theme.text = TextTheme::standard();
    theme.finance = FinanceColors::forSeed(seedArgb, brightness);
    return theme;
}

}  // namespace vorlek::ui
