/*
 * Paints one glyph in a fixed square and looks its colour up at each paint, so a theme change
 * needs no more than a repaint.
 */
#include "shared/ui/glyph_icon.h"

#include <QPainter>

namespace vorlek::ui {

GlyphIcon::GlyphIcon(Glyph glyph, int size, ColorRole role, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _size(size), _role(role)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphIcon::setCustomColor(ThemeColor color)
{
    _custom = std::move(color);
    update();
}

void GlyphIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ui::Theme &theme = themeOf(this);
    // The role's colour is passed along as the fallback for the custom one.
    const QColor color = _custom.in(theme, theme.colors.*_role);
    paintGlyph(painter, QRectF(rect()), _glyph, color, _size);
}

}  // namespace vorlek::ui
