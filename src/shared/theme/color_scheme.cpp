/*
 * Derives a full set of interface colours from one seed and mixes colours for transitions and
 * overlays. tonalSpot() turns the seed's hue into six palettes and takes one tone from a palette
 * for nearly all roles, with a separate tone for light and dark. lerp() blends two finished
 * schemes role by role through lerpColor(), which blend() also uses to lay one colour over
 * another.
 */
#include "shared/theme/color_scheme.h"

#include "shared/theme/hct.h"
#include "shared/theme/tonal_palette.h"

#include <cmath>

namespace vorlek::ui {

// An explicit choice wins; `system` leaves the switch and returns the mode passed in. Without a
// default label, compilers can warn when a new preference is not handled.
Brightness resolveBrightness(ThemePreference preference, Brightness systemBrightness)
{
    switch (preference) {
    case ThemePreference::light:
        return Brightness::light;
    case ThemePreference::dark:
        return Brightness::dark;
    case ThemePreference::system:
        break;
    }
    return systemBrightness;
}

namespace {

// Keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
QColor rgb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

struct Palettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;
};

// Only the hue of the seed counts: two seeds that differ in strength or lightness alone give the
// same scheme. The second argument is the palette's fixed chroma, from 36 for primary down to 6
// for the near-grey neutral.
Palettes tonalSpotPalettes(quint32 seed)
{
    const double hue = Hct::fromArgb(seed).hue();
    // Filled in the order of the fields of Palettes. The tertiary hue is turned by 60 and wrapped,
    // so 330 becomes 30; the error palette does not depend on the seed.
    return {TonalPalette(hue, 36.0),
            TonalPalette(hue, 16.0),
            TonalPalette(std::fmod(hue + 60.0, 360.0), 24.0),
            TonalPalette(hue, 6.0),
            TonalPalette(hue, 8.0),
            TonalPalette(25.0, 84.0)};
}

// Tones of each role: the light value first, the dark one second.
struct Tone {
    int light;
    int dark;
    int of(Brightness brightness) const { return brightness == Brightness::light ? light : dark; }
};

}  // namespace

ColorScheme ColorScheme::tonalSpot(quint32 seedArgb, Brightness brightness)
{
    const Palettes p = tonalSpotPalettes(seedArgb);
    // Picks the tone for the requested brightness: {40, 80} takes tone 40 of the palette in light
    // mode and 80 in dark mode.
    const auto tone = [brightness](const TonalPalette &palette, Tone t) {
        return rgb(palette.tone(t.of(brightness)));
    };

    ColorScheme s;
    s.brightness = brightness;
    // A colour and its `on` partner lie far apart in tone so that text stays readable: 40 under
    // 100 in light mode, 80 under 20 in dark mode. A change to one of the pair needs a look at the
    // other.
    s.primary = tone(p.primary, {40, 80});
    s.onPrimary = tone(p.primary, {100, 20});
    s.primaryContainer = tone(p.primary, {90, 30});
    s.onPrimaryContainer = tone(p.primary, {10, 90});
    s.secondary = tone(p.secondary, {40, 80});
    s.onSecondary = tone(p.secondary, {100, 20});
    s.secondaryContainer = tone(p.secondary, {90, 30});
    s.onSecondaryContainer = tone(p.secondary, {10, 90});
    s.tertiary = tone(p.tertiary, {40, 80});
    s.onTertiary = tone(p.tertiary, {100, 20});
    s.tertiaryContainer = tone(p.tertiary, {90, 30});
    s.onTertiaryContainer = tone(p.tertiary, {10, 90});
    s.error = tone(p.error, {40, 80});
    s.onError = tone(p.error, {100, 20});
    s.errorContainer = tone(p.error, {90, 30});
    s.onErrorContainer = tone(p.error, {10, 90});
    s.surface = tone(p.neutral, {98, 6});
    s.onSurface = tone(p.neutral, {10, 90});
    s.onSurfaceVariant = tone(p.neutralVariant, {30, 80});
    s.surfaceDim = tone(p.neutral, {87, 6});
    s.surfaceBright = tone(p.neutral, {98, 24});
    // From lowest to highest the containers move away from the extreme: light tones fall from 100
    // to 90, dark ones rise from 4 to 22. Keeping that order keeps stacked surfaces
    // distinguishable in both modes.
    s.surfaceContainerLowest = tone(p.neutral, {100, 4});
    s.surfaceContainerLow = tone(p.neutral, {96, 10});
    s.surfaceContainer = tone(p.neutral, {94, 12});
    s.surfaceContainerHigh = tone(p.neutral, {92, 17});
    s.surfaceContainerHighest = tone(p.neutral, {90, 22});
    s.outline = tone(p.neutralVariant, {50, 60});
    s.outlineVariant = tone(p.neutralVariant, {80, 30});
    // The inverse roles take tones close to those of the opposite mode, for a surface that stands
    // out from the page; inversePrimary is primary with its two tones swapped.
    s.inverseSurface = tone(p.neutral, {20, 90});
    s.onInverseSurface = tone(p.neutral, {95, 20});
    s.inversePrimary = tone(p.primary, {80, 40});
    s.shadow = rgb(0xFF000000);
    s.scrim = rgb(0xFF000000);
    return s;
}

ColorScheme ColorScheme::lerp(const ColorScheme &from, const ColorScheme &to, double t)
{
    // Starting from `to` means that brightness, shadow and scrim, which are not mixed below, have
    // the target's value even at t = 0. A new colour role also needs a line here, or it jumps
    // instead of fading.
    ColorScheme s = to;
    const auto mix = [t](const QColor &a, const QColor &b) { return lerpColor(a, b, t); };
    s.primary = mix(from.primary, to.primary);
    s.onPrimary = mix(from.onPrimary, to.onPrimary);
    s.primaryContainer = mix(from.primaryContainer, to.primaryContainer);
    s.onPrimaryContainer = mix(from.onPrimaryContainer, to.onPrimaryContainer);
    s.secondary = mix(from.secondary, to.secondary);
    s.onSecondary = mix(from.onSecondary, to.onSecondary);
    s.secondaryContainer = mix(from.secondaryContainer, to.secondaryContainer);
    s.onSecondaryContainer = mix(from.onSecondaryContainer, to.onSecondaryContainer);
    s.tertiary = mix(from.tertiary, to.tertiary);
    s.onTertiary = mix(from.onTertiary, to.onTertiary);
    s.tertiaryContainer = mix(from.tertiaryContainer, to.tertiaryContainer);
    s.onTertiaryContainer = mix(from.onTertiaryContainer, to.onTertiaryContainer);
    s.error = mix(from.error, to.error);
    s.onError = mix(from.onError, to.onError);
    s.errorContainer = mix(from.errorContainer, to.errorContainer);
    s.onErrorContainer = mix(from.onErrorContainer, to.onErrorContainer);
    s.surface = mix(from.surface, to.surface);
    s.onSurface = mix(from.onSurface, to.onSurface);
    s.onSurfaceVariant = mix(from.onSurfaceVariant, to.onSurfaceVariant);
    s.surfaceDim = mix(from.surfaceDim, to.surfaceDim);
    s.surfaceBright = mix(from.surfaceBright, to.surfaceBright);
    s.surfaceContainerLowest = mix(from.surfaceContainerLowest, to.surfaceContainerLowest);
    s.surfaceContainerLow = mix(from.surfaceContainerLow, to.surfaceContainerLow);
    s.surfaceContainer = mix(from.surfaceContainer, to.surfaceContainer);
    s.surfaceContainerHigh = mix(from.surfaceContainerHigh, to.surfaceContainerHigh);
    s.surfaceContainerHighest = mix(from.surfaceContainerHighest, to.surfaceContainerHighest);
    s.outline = mix(from.outline, to.outline);
    s.outlineVariant = mix(from.outlineVariant, to.outlineVariant);
    s.inverseSurface = mix(from.inverseSurface, to.inverseSurface);
    s.onInverseSurface = mix(from.onInverseSurface, to.onInverseSurface);
    s.inversePrimary = mix(from.inversePrimary, to.inversePrimary);
    return s;
}

// Mixes red, green, blue and alpha independently. t is expected from 0 to 1; beyond that a channel
// can leave 0 to 255, which makes the QColor invalid.
QColor lerpColor(const QColor &from, const QColor &to, double t)
{
    // Exact halves round down, so that mixing a channel halfway never overshoots the target.
    const auto channel = [t](int a, int b) {
        const double value = (a / 255.0 + (b / 255.0 - a / 255.0) * t) * 255.0;
        // Subtracting a half and rounding up sends 127.5 to 127 but 127.6 to 128. The extra 1e-6
        // absorbs floating-point noise, which could otherwise lift an exact half to the next
        // value.
        return static_cast<int>(std::ceil(value - 0.5 - 1e-6));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

// Multiplies the alpha the colour already has: 0.5 with an opacity of 0.38 gives 0.19.
QColor withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

// Gives the opaque colour that results from painting `over` at this opacity on `under`: black at
// 0.1 on white gives 229 per channel. The alpha of `over` does not weaken it further, since only
// `opacity` sets the mix.
QColor blend(const QColor &over, double opacity, const QColor &under)
{
    QColor result = lerpColor(under, over, opacity);
    result.setAlpha(255);
    return result;
}

}  // namespace vorlek::ui
