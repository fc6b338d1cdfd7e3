#pragma once

#include "shared/icons/glyph.h"
#include "shared/ui/theme_access.h"

#include <QWidget>

#include <optional>

namespace vorlek::ui {

// One pictogram of the icon font at a fixed size, in a colour role of the theme (kept in step
// with it) or in a colour of its own. Decoration only: mouse events go to the widget below.
class GlyphIcon : public QWidget {
    Q_OBJECT

public:
    GlyphIcon(Glyph glyph, int size, ColorRole role, QWidget *parent = nullptr);

    // A colour outside the scheme, read from the theme at every paint; none goes back to the role.
    void setCustomColor(ThemeColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph _glyph;
    int _size;
    ColorRole _role;
    ThemeColor _custom;
};

}  // namespace vorlek::ui
