#pragma once

#include "shared/icons/glyph.h"

// The dashboard's own pictograms, by the icon fonts' code points.
namespace vorlek::features::dashboard_glyphs {

inline constexpr ui::Glyph pix{0xeaa3};
inline constexpr ui::Glyph pieChart{0xe6c4};
inline constexpr ui::Glyph trendingFlat{0xe8e4};
inline constexpr ui::Glyph northEast{0xf1e1};
inline constexpr ui::Glyph southEast{0xf1e4};
inline constexpr ui::Glyph notificationsActive{0xe7f7};
inline constexpr ui::Glyph error{0xe000};
inline constexpr ui::Glyph warningAmber{0xf083};

}  // namespace vorlek::features::dashboard_glyphs
