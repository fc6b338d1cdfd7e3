#pragma once

#include <QtGlobal>

namespace vorlek::ui {

// A colour as hue, chroma (CAM16 under standard viewing conditions) and tone (CIE L*).
// Tone alone decides contrast, so palettes built by tone keep their hue while staying legible.
class Hct {
public:
    static Hct fromArgb(quint32 argb);
    // The sRGB colour closest to the request: hue and tone are kept, chroma is cut to what
    // the sRGB gamut holds at that hue and tone.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    double tone() const { return _tone; }
    quint32 toArgb() const { return _argb; }

private:
    Hct(double hue, double chroma, double tone, quint32 argb);

    double _hue;
    double _chroma;
    double _tone;
    quint32 _argb;
};

// CIE L* of an opaque colour, from 0 (black) to 100 (white).
double lstarFromArgb(quint32 argb);

}  // namespace vorlek::ui
