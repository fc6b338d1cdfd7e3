/*
 * Works out a tone's ARGB colour on each request from the stored hue and chroma.
 */
#include "shared/theme/tonal_palette.h"

#include "shared/theme/hct.h"

namespace vorlek::ui {

TonalPalette::TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}

quint32 TonalPalette::tone(int tone) const
{
    return Hct::from(_hue, _chroma, tone).toArgb();
}

}  // namespace vorlek::ui
