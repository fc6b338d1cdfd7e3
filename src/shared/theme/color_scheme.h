#pragma once

#include "shared/theme/brightness.h"

#include <QColor>

namespace vorlek::ui {

// The colour roles every control is painted with.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;

    // The "tonal spot" scheme: a calm primary of the seed's hue, a muted secondary, a tertiary
    // 60 degrees around the hue circle and near-neutral surfaces tinted by the seed.
    static ColorScheme tonalSpot(quint32 seedArgb, Brightness brightness);

    static ColorScheme lerp(const ColorScheme &from, const ColorScheme &to, double t);
};

// Channel-wise linear interpolation of alpha, red, green and blue.
QColor lerpColor(const QColor &from, const QColor &to, double t);

// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(const QColor &color, double opacity);

// Opaque `over` drawn with `opacity` on top of opaque `under`.
QColor blend(const QColor &over, double opacity, const QColor &under);

}  // namespace vorlek::ui
