#pragma once

#include <QtGlobal>

namespace vorlek::ui {

// All tones of one hue at one chroma: tone 0 is black, 100 white, and every tone between keeps
// the hue with as much of the chroma as the sRGB gamut allows.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    quint32 tone(int tone) const;

private:
    double _hue;
    double _chroma;
};

}  // namespace vorlek::ui
