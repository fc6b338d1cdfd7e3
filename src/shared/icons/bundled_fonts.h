#pragma once

#include <QString>

namespace vorlek::ui {

// The fonts built into the program (":/fonts/"): Roboto for every text and Material Icons,
// outlined and filled, for the pictograms. Registered once, on first need.
struct BundledFonts {
    QString text;            // "Roboto"
    QString iconsOutlined;   // "Material Icons Outlined"
    QString iconsFilled;     // "Material Icons"
};

const BundledFonts &bundledFonts();

// The resource path of each bundled file, for checks of what a font holds.
inline constexpr char outlinedIconFontPath[] = ":/fonts/MaterialIcons-Outlined.ttf";
inline constexpr char filledIconFontPath[] = ":/fonts/MaterialIcons.ttf";

}  // namespace vorlek::ui
