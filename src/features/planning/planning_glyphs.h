/*
 * Names icon glyphs as compile-time constants; being inline, they can be included by several
 * source files without clashing definitions.
 */
#pragma once

#include "shared/icons/glyph.h"

namespace vorlek::features::planning_glyphs {

inline constexpr ui::Glyph remove{0xe15b};
inline constexpr ui::Glyph pieChart{0xe6c4};
inline constexpr ui::Glyph archive{0xe149};
inline constexpr ui::Glyph unarchive{0xe169};
inline constexpr ui::Glyph addCircle{0xe147};
inline constexpr ui::Glyph removeCircle{0xe15c};
inline constexpr ui::Glyph deleteOutline{0xe872};

}  // namespace vorlek::features::planning_glyphs
