#pragma once

#include "shared/icons/glyph.h"

// Pictograms only the bills screens draw, named after the icon font's own names.
namespace vorlek::features::bill_glyphs {

inline constexpr ui::Glyph autorenew{0xe863};
inline constexpr ui::Glyph swapHoriz{0xe8d4};
inline constexpr ui::Glyph warningAmber{0xf083};
inline constexpr ui::Glyph viewList{0xe8ef};
inline constexpr ui::Glyph calendarMonth{0xebcc};
inline constexpr ui::Glyph eventAvailable{0xe614};
inline constexpr ui::Glyph stopCircle{0xef71};

}  // namespace vorlek::features::bill_glyphs
