/*
 * Paints a push button by hand on top of QAbstractButton, which supplies pressing, clicking and
 * the text. The setters store state and ask for a repaint; paintEvent() then takes its three
 * colours from colors() and its font from labelFont(). sizeHint() measures with that same font, so
 * the room asked for fits the label drawn. Theme values are looked up at each call and none is
 * kept in the button.
 */
#include "shared/ui/button.h"

#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

namespace {

constexpr int glyphSize = 18;
constexpr int iconGap = 8;

}  // namespace

Button::Button(const QString &text, Variant variant, QWidget *parent)
    : QAbstractButton(parent), _variant(variant)
{
    setText(text);
    clickOnEnter(*this);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves; without it the hover layer, which reads
    // underMouse() while painting, would lag behind.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Button::setGlyph(Glyph glyph)
{
    _glyph = glyph;
    // A glyph widens the size hint, so the layout has to ask again; the colour setters below need
    // only a repaint.
    updateGeometry();
    update();
}

void Button::setDestructive(bool destructive)
{
    _destructive = destructive;
    update();
}

void Button::setContentColor(ThemeColor color)
{
    _contentColor = std::move(color);
    update();
}

QFont Button::labelFont() const
{
    const ui::Theme &theme = themeOf(this);
    if (_variant == Variant::filled) {
        return ui::styled(theme.text.labelLarge, 600, 16);
    }
    return theme.text.labelLarge;
}

QSize Button::sizeHint() const
{
    const ui::Theme &theme = themeOf(this);
    const QFontMetrics metrics(labelFont());
    const int padding = _variant == Variant::text ? 12 : 24;
    int width = metrics.horizontalAdvance(text()) + 2 * padding;
    if (!_glyph.isNull()) {
        // Outside the text variant a glyph takes back 8 px of the padding. A 50 px label gives 50
        // + 48 + 18 = 116 when filled, and 50 + 24 + 26 = 100 as text, before the theme's minimum
        // width applies.
        width += glyphSize + iconGap - (_variant == Variant::text ? 0 : 8);
    }
    const int height = _variant == Variant::text ? 40 : theme.shapes.buttonMinHeight;
    return {std::max(width, theme.shapes.buttonMinWidth), height};
}

QSize Button::minimumSizeHint() const
{
    return sizeHint();
}

Button::Colors Button::colors() const
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    // Handled before the accent is chosen, so a disabled button shows neither the destructive
    // colours nor a content colour that was set.
    if (!isEnabled()) {
        const QColor disabledContainer = _variant == Variant::filled || _variant == Variant::tonal
                                             ? ui::withOpacity(c.onSurface, 0.12)
                                             : QColor(Qt::transparent);
        return {disabledContainer, ui::withOpacity(c.onSurface, 0.38),
                _variant == Variant::outlined ? ui::withOpacity(c.onSurface, 0.12) : QColor(Qt::transparent)};
    }
    const QColor accent = _destructive ? c.error : c.primary;
    switch (_variant) {
    case Variant::filled:
        return {accent, _destructive ? c.onError : c.onPrimary, Qt::transparent};
    case Variant::tonal:
        return {_destructive ? c.errorContainer : c.secondaryContainer,
                _destructive ? c.onErrorContainer : c.onSecondaryContainer, Qt::transparent};
    case Variant::outlined:
        // Only the outlined and text variants read the content colour; filled and tonal take
        // theirs from the theme roles.
        return {Qt::transparent, _contentColor.in(theme, accent), c.outline};
    case Variant::text:
        break;
    }
    return {Qt::transparent, _contentColor.in(theme, accent), Qt::transparent};
}

void Button::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors col = colors();
    const qreal radius = _variant == Variant::text ? height() / 2.0 : theme.shapes.buttonRadius;
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border on whole pixels
    // and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedPath(box, CornerRadii::all(radius));
    painter.fillPath(shape, col.container);
    if (col.border.alpha() > 0) {
        painter.setPen(QPen(col.border, 1));
        painter.drawPath(shape);
    }
    if (isEnabled()) {
        paintStateLayer(painter, shape, col.content, underMouse(), isDown(), false);
    }
    if (showsFocusRing(this)) {
        paintFocusRing(painter, rect(), radius, theme.colors.secondary);
    }

    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int contentWidth = textWidth + (_glyph.isNull() ? 0 : glyphSize + iconGap);
    // Glyph, gap and label are centred as one group: at 116 px wide with a 50 px label, the
    // content is 76, the glyph starts at 20 and the label at 46.
    qreal x = (width() - contentWidth) / 2.0;
    if (!_glyph.isNull()) {
        paintGlyph(painter, QRectF(x, (height() - glyphSize) / 2.0, glyphSize, glyphSize), _glyph, col.content,
                   glyphSize);
        x += glyphSize + iconGap;
    }
    painter.setFont(font);
    painter.setPen(col.content);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, static_cast<int>(width() - x)));
}

bool Button::event(QEvent *event)
{
    // Another theme can bring another label font or minimum size, so the layout must ask for the
    // hint again; the event still goes on to the base class.
    if (isThemeChange(event)) {
        updateGeometry();
    }
    return QAbstractButton::event(event);
}

}  // namespace vorlek::ui
