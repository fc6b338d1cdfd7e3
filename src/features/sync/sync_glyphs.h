/*
 * Compile-time glyph constants, each holding a code in Unicode's private use area (0xE000 to
 * 0xF8FF), so the pictures appear only when drawn with the icon font that assigns those codes;
 * another font shows an unrelated sign or an empty box.
 */
#pragma once

#include "shared/icons/glyph.h"

namespace vorlek::features::sync_glyphs {

// Pictograms of the sync screens, by the icon font's names.
inline constexpr ui::Glyph cloud{0xe2bd};
inline constexpr ui::Glyph cloudDone{0xe2bf};
inline constexpr ui::Glyph cloudDownload{0xe2c0};
inline constexpr ui::Glyph cloudOff{0xe2c1};
inline constexpr ui::Glyph cloudSync{0xeb5a};
inline constexpr ui::Glyph devices{0xe1b1};
inline constexpr ui::Glyph folderOff{0xeb83};
inline constexpr ui::Glyph wifiOff{0xe648};
inline constexpr ui::Glyph login{0xea77};
inline constexpr ui::Glyph info{0xe88e};
inline constexpr ui::Glyph sync{0xe627};
inline constexpr ui::Glyph linkOff{0xe16f};
inline constexpr ui::Glyph remove{0xe872};
inline constexpr ui::Glyph merge{0xeb98};
inline constexpr ui::Glyph key{0xe73c};
inline constexpr ui::Glyph keyOff{0xeb84};

}  // namespace vorlek::features::sync_glyphs
