#pragma once

#include "shared/icons/glyph.h"

namespace vorlek::features::onboarding_glyphs {

// Pictograms only the wizard shows, by the icon font's names.
inline constexpr ui::Glyph phonelinkLock{0xe0dc};
inline constexpr ui::Glyph wifiOff{0xe648};
inline constexpr ui::Glyph pin{0xf045};
inline constexpr ui::Glyph cloudSync{0xeb5a};
inline constexpr ui::Glyph restore{0xe929};  // settings_backup_restore
inline constexpr ui::Glyph cloudDownload{0xe2c0};
inline constexpr ui::Glyph personAdd{0xe7fe};
inline constexpr ui::Glyph radioChecked{0xe837};
inline constexpr ui::Glyph radioUnchecked{0xe836};
inline constexpr ui::Glyph dashboard{0xe871};

}  // namespace vorlek::features::onboarding_glyphs
