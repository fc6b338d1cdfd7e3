/*
 * Checks the colour pipeline from the bottom up: hue, chroma and tone conversion, tonal palettes,
 * whole themes built from a seed, and the controller that moves a widget from one theme to the
 * next. Colours that are solved numerically are compared with a small tolerance, per channel or
 * round the hue circle. Colours that a theme fixes are compared exactly as hex text. That text
 * leaves out alpha, so transparency has a test of its own.
 */
#include "shared/theme/hct.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/tonal_palette.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>

namespace vorlek::ui {
namespace {

// Alpha is dropped: 0x800E4D64 and 0xFF0E4D64 both give "#0E4D64".
QString hex(quint32 argb)
{
    return QColor::fromRgba(argb).name(QColor::HexRgb).toUpper();
}

QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

// Returns the largest difference among red, green and blue and ignores alpha. The channels are
// cast to int before subtracting, because an unsigned difference would wrap round instead of going
// negative.
int channelDistance(quint32 a, quint32 b)
{
    int worst = 0;
    for (int shift : {16, 8, 0}) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

// Hues lie on a circle, so the shorter way round counts: for 359 and 1 the plain difference is 358
// and the result is 2.
double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(Hct, SolvingAColoursOwnHueChromaAndToneGivesItBack)
{
    for (const quint32 argb : {0xFF6750A4u, 0xFF0E4D64u, 0xFFA3401Fu, 0xFFFDD835u, 0xFF43A047u}) {
        const Hct hct = Hct::fromArgb(argb);
        EXPECT_LE(channelDistance(Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb(), argb), 1)
            << hex(argb).toStdString();
    }
    // Fixed values are needed as well, because a round trip would also succeed if both directions
    // shared the same error.
    EXPECT_NEAR(Hct::fromArgb(0xFF6750A4).chroma(), 47.9, 0.5);
    EXPECT_NEAR(Hct::fromArgb(0xFF6750A4).tone(), 40.0, 0.2);
}

TEST(Hct, GreysHaveNoChromaAndWhiteIsToneHundred)
{
    EXPECT_NEAR(Hct::fromArgb(0xFFFFFFFF).tone(), 100.0, 0.01);
    EXPECT_NEAR(Hct::fromArgb(0xFF000000).tone(), 0.0, 0.01);
    // The limit is not 0, since the colour model gives neutral greys a small chroma of their own.
    EXPECT_LT(Hct::fromArgb(0xFF777777).chroma(), 3.0);
}

// Published tones of the Material baseline palettes (source #6750A4): primary at chroma 48,
// secondary 16, tertiary 60 degrees on at 24, neutral variant 8; the error palette is hue 25
// at chroma 84.
TEST(TonalPalette, MatchesThePublishedBaselineTones)
{
    // The palettes below take their hue from the source colour, except the error palette, which
    // has a fixed hue of 25.
    const double hue = Hct::fromArgb(0xFF6750A4).hue();
    struct Case {
        TonalPalette palette;
        int tone;
        quint32 expected;
    };
    const Case cases[] = {
        {TonalPalette(hue, 48), 40, 0xFF6750A4}, {TonalPalette(hue, 48), 90, 0xFFEADDFF},
        {TonalPalette(hue, 48), 10, 0xFF21005D}, {TonalPalette(hue, 48), 80, 0xFFD0BCFF},
        {TonalPalette(hue, 16), 40, 0xFF625B71}, {TonalPalette(hue, 16), 90, 0xFFE8DEF8},
        {TonalPalette(hue + 60, 24), 40, 0xFF7D5260}, {TonalPalette(hue + 60, 24), 90, 0xFFFFD8E4},
        {TonalPalette(hue, 8), 30, 0xFF49454F}, {TonalPalette(hue, 8), 50, 0xFF79747E},
        {TonalPalette(25, 84), 40, 0xFFBA1A1A}, {TonalPalette(25, 84), 90, 0xFFFFDAD6},
    };
    for (const Case &c : cases) {
        const quint32 actual = c.palette.tone(c.tone);
        // One step per channel allows for rounding in the solver.
        EXPECT_LE(channelDistance(actual, c.expected), 1)
            << "tone " << c.tone << " chroma " << c.palette.chroma() << ": " << hex(actual).toStdString()
            << " instead of " << hex(c.expected).toStdString();
    }
}

TEST(TonalPalette, KeepsHueAndOrdersTonesByLightness)
{
    const TonalPalette palette(Hct::fromArgb(defaultSeedColor).hue(), 36);
    // Starts below any tone, so that tone 0 also passes the strict comparison.
    double previous = -1;
    for (int tone : {0, 4, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 100}) {
        const Hct hct = Hct::fromArgb(palette.tone(tone));
        EXPECT_NEAR(hct.tone(), tone, 0.6) << tone;
        EXPECT_GT(hct.tone(), previous) << tone;
        previous = hct.tone();
        // Close to black and white so little chroma is possible that rounding to 8 bits can swing
        // the hue, so it is compared only from 10 to 90.
        if (tone >= 10 && tone <= 90) {
            EXPECT_LT(hueDistance(hct.hue(), palette.hue()), 2.5) << tone;
        }
    }
    // The two ends are exact, with no trace of the palette's hue.
    EXPECT_EQ(palette.tone(0), 0xFF000000u);
    EXPECT_EQ(palette.tone(100), 0xFFFFFFFFu);
}

TEST(BuildTheme, DefaultSeedLightPutsTheSeedOnPrimaryAndHeader)
{
    const Theme theme = buildTheme(Brightness::light, defaultSeedColor);
    EXPECT_EQ(hex(theme.colors.primary), "#0E4D64");
    EXPECT_EQ(hex(theme.colors.onPrimary), "#FFFFFF");
    EXPECT_EQ(hex(theme.colors.surfaceContainerLow), "#FFFFFF");
    EXPECT_EQ(hex(theme.colors.surfaceContainer), "#FFFFFF");
    // The light surface is a pale grey moved 3 per cent towards the seed; for red that is 245 +
    // (14 - 245) * 0.03, about 238.
    EXPECT_EQ(hex(theme.colors.surface), hex(lerpColor(QColor(0xF5, 0xF5, 0xF5), QColor(0x0E, 0x4D, 0x64), 0.03)));
    EXPECT_EQ(hex(theme.finance.header), "#0E4D64");
    EXPECT_EQ(hex(theme.finance.onHeader), "#FFFFFF");
    EXPECT_EQ(hex(theme.finance.income), "#1B8A4B");
    EXPECT_EQ(hex(theme.finance.expense), "#C6474B");
    EXPECT_EQ(hex(theme.finance.transfer), "#4F6B8A");
}

TEST(BuildTheme, DarkKeepsNeutralSurfacesAndDarkensTheHeader)
{
    // Two unrelated seeds must give the same values here: in the dark theme these greys and the
    // income, expense and transfer colours do not depend on the seed.
    for (const quint32 seed : {defaultSeedColor, 0xFFA3401Fu}) {
        const Theme theme = buildTheme(Brightness::dark, seed);
        EXPECT_EQ(hex(theme.colors.surface), "#121212");
        EXPECT_EQ(hex(theme.colors.surfaceContainerLowest), "#0D0D0D");
        EXPECT_EQ(hex(theme.colors.surfaceContainerLow), "#1E1E1E");
        EXPECT_EQ(hex(theme.colors.surfaceContainer), "#1A1A1A");
        EXPECT_EQ(hex(theme.colors.surfaceContainerHigh), "#262626");
        EXPECT_EQ(hex(theme.colors.surfaceContainerHighest), "#2E2E2E");
        EXPECT_EQ(hex(theme.colors.onSurface), "#EDEDED");
        EXPECT_EQ(hex(theme.colors.onSurfaceVariant), "#B8B3B0");
        EXPECT_EQ(hex(theme.colors.outline), "#555555");
        EXPECT_EQ(hex(theme.colors.outlineVariant), "#333333");
        EXPECT_EQ(hex(theme.finance.income), "#6FD69B");
        EXPECT_EQ(hex(theme.finance.expense), "#FF8A8A");
        EXPECT_EQ(hex(theme.finance.transfer), "#9DB7D6");
    }
    const Theme theme = buildTheme(Brightness::dark, defaultSeedColor);
    // The expected header is the seed with its channels at 58 per cent: 14 becomes 8, 77 becomes
    // 45 and 100 becomes 58.
    EXPECT_EQ(hex(theme.finance.header), "#082D3A");
    EXPECT_EQ(hex(theme.finance.onHeader), "#E7EDEF");
    // Dark primary stays the tonal one: light enough to read on the dark greys.
    EXPECT_GT(Hct::fromArgb(theme.colors.primary.rgba()).tone(), 75);
}

TEST(FinanceColors, HeaderKeepsTheSeedsAlpha)
{
    const FinanceColors light = FinanceColors::forSeed(0x800E4D64, Brightness::light);
    EXPECT_EQ(light.header.alpha(), 0x80);
    const FinanceColors dark = FinanceColors::forSeed(0x800E4D64, Brightness::dark);
    // In the dark theme the alpha also moves 42 per cent of the way to opaque: 128 + 127 * 0.42 =
    // 181.34, rounded to 181.
    EXPECT_EQ(dark.header.alpha(), qRound(0x80 + (255 - 0x80) * 0.42));
}

TEST(FinanceColors, LerpMovesEveryColourAndIgnoresOtherKinds)
{
    const FinanceColors a = FinanceColors::forSeed(defaultSeedColor, Brightness::light);
    // Differs from the first set in both seed and brightness, so the two ends of the blend are
    // clearly apart.
    const FinanceColors b = FinanceColors::forSeed(0xFFA3401F, Brightness::dark);
    // With nothing to blend towards, the result is the starting set, whatever the fraction.
    EXPECT_EQ(a.lerp(nullptr, 0.5), a);
    EXPECT_EQ(a.lerp(&b, 0.0), a);
    // The ends must be exact, so that a finished blend equals its goal with no rounding left over.
    EXPECT_EQ(a.lerp(&b, 1.0), b);
    const FinanceColors half = a.lerp(&b, 0.5);
    EXPECT_EQ(half.income, lerpColor(a.income, b.income, 0.5));
    EXPECT_EQ(half.onHeader, lerpColor(a.onHeader, b.onHeader, 0.5));

    // Only the arguments given are replaced: one argument changes the header and keeps the rest,
    // and a second one also changes onHeader.
    const FinanceColors copy = a.copyWith(QColor(Qt::red));
    EXPECT_EQ(copy.header, QColor(Qt::red));
    EXPECT_EQ(copy.onHeader, a.onHeader);
    EXPECT_EQ(copy.income, a.income);
    EXPECT_EQ(a.copyWith(QColor(Qt::red), QColor(Qt::blue)).onHeader, QColor(Qt::blue));
}

TEST(ThemeController, PreferenceAndSystemModeChooseTheBrightness)
{
    struct Case {
        ThemePreference preference;
        Brightness system;
        Brightness expected;
    };
    // The system's brightness counts only under the system preference; the last two cases set the
    // two against each other, and the explicit choice wins.
    const Case cases[] = {
        {ThemePreference::system, Brightness::dark, Brightness::dark},
        {ThemePreference::system, Brightness::light, Brightness::light},
        {ThemePreference::light, Brightness::dark, Brightness::light},
        {ThemePreference::dark, Brightness::light, Brightness::dark},
    };
    for (const Case &c : cases) {
        // A new controller per case keeps the previous preference from leaking into the next.
        ThemeController controller;
        controller.setSystemBrightness(c.system);
        controller.setPreference(c.preference);
        EXPECT_EQ(controller.brightness(), c.expected);
    }
}

TEST(ThemeController, AChangeRunsFromTheThemeOnShowToTheNewOne)
{
    QWidget host;
    ThemeController controller(Brightness::light);
    controller.attach(&host);
    // Attaching applies the current theme without starting a change.
    EXPECT_FALSE(controller.isAnimating());
    EXPECT_EQ(hex(controller.theme().finance.header), "#0E4D64");

    controller.setSeed(0xFFA3401F);
    EXPECT_TRUE(controller.isAnimating());
    EXPECT_EQ(ThemeController::changeDuration.count(), 200);
    // The goal is known as soon as the seed is set, while theme() still gives what is on show;
    // code that needs the end result has to ask for the target.
    EXPECT_EQ(hex(controller.target().finance.header), "#A3401F");
    // Nothing has moved yet: the change starts from what was on show.
    EXPECT_EQ(hex(controller.theme().finance.header), "#0E4D64");

    controller.finishAnimation();
    EXPECT_EQ(hex(controller.theme().finance.header), "#A3401F");
    // The host's own palette is updated too, so plain child widgets that inherit it get the
    // theme's surface as their background colour.
    EXPECT_EQ(host.palette().color(QPalette::Window), controller.theme().colors.surface);
    EXPECT_EQ(ThemeController::of(&host), &controller);
}

}  // namespace
}  // namespace vorlek::ui
