#pragma once

#include "shared/theme/brightness.h"
#include "shared/theme/color_scheme.h"
#include "shared/theme/finance_colors.h"

#include <QFont>

namespace vorlek::ui {

inline constexpr quint32 defaultSeedColor = 0xFF0E4D64;

// The type scale. Roboto's digits are tabular, so amounts line up without a font feature.
struct TextTheme {
    QFont displayLarge, displayMedium, displaySmall;
    QFont headlineLarge, headlineMedium, headlineSmall;
    QFont titleLarge, titleMedium, titleSmall;
    QFont bodyLarge, bodyMedium, bodySmall;
    QFont labelLarge, labelMedium, labelSmall;

    static TextTheme standard();
};

// A copy of `font` with another weight (100..900) and, when given, another pixel size.
QFont styled(QFont font, int weight, int pixelSize = 0);

// Corner radii and sizes shared by the controls.
struct Shapes {
    int cardRadius = 20;
    int inputRadius = 14;
    int buttonRadius = 16;
    int buttonMinHeight = 52;
    int buttonMinWidth = 64;
    int appBarHeight = 64;
    int appBarBottomRadius = 22;
    int dialogRadius = 28;
    int sheetTopRadius = 28;
    int navigationBarHeight = 72;
    int chipRadius = 8;
    int listTileVerticalPadding = 10;
    double railIndicatorOpacityLight = 0.12;
    double railIndicatorOpacityDark = 0.22;
    int fabElevation = 2;
};

struct Theme {
    Brightness brightness = Brightness::light;
    quint32 seed = defaultSeedColor;
    ColorScheme colors;
    TextTheme text;
    Shapes shapes;
    FinanceColors finance;

    bool isDark() const { return brightness == Brightness::dark; }
    double railIndicatorOpacity() const;

    // Colours move from `from` to `to`; everything that cannot be blended comes from `to`.
    static Theme lerp(const Theme &from, const Theme &to, double t);
};

Theme buildTheme(Brightness brightness, quint32 seedArgb);

}  // namespace vorlek::ui
