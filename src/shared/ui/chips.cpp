/*
 * Sizes and paints two kinds of chip through shared helpers that work on any QAbstractButton. Each
 * class only decides which glyph to show, in which colour, and whether the chip counts as
 * selected. sizeHint() and paintEvent() must agree on whether there is an icon, because chipSize()
 * reserves the room that paintChip() fills.
 */
#include "shared/ui/chips.h"

#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

namespace {

constexpr int chipHeight = 32;
constexpr int chipIcon = 18;

void setUpChip(QAbstractButton &chip)
{
    clickOnEnter(chip);
    chip.setFocusPolicy(Qt::StrongFocus);
    chip.setCursor(Qt::PointingHandCursor);
    chip.setAttribute(Qt::WA_Hover);
    chip.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize chipSize(const QAbstractButton &chip, bool withIcon)
{
    const QFontMetrics metrics(themeOf(&chip).text.labelLarge);
    const int iconPart = withIcon ? chipIcon + 8 : 0;
    // A 50 px label gives 82 px with 16 on each side. With an icon it is 100: 8 before the icon,
    // 18 for it, 8 of gap, the label, and 16 after.
    return {metrics.horizontalAdvance(chip.text()) + 32 + iconPart - (withIcon ? 8 : 0), chipHeight};
}

void paintChip(QAbstractButton &chip, bool selected, Glyph glyph, const QColor &iconColor)
{
    const ui::Theme &theme = themeOf(&chip);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.chipRadius;
    const QRectF box = QRectF(chip.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedPath(box, CornerRadii::all(radius));
    const QColor content = chip.isEnabled() ? (selected ? c.onSecondaryContainer : c.onSurfaceVariant)
                                            : ui::withOpacity(c.onSurface, 0.38);
    // A selected chip is filled and has no outline; an unselected one has only the outline.
    if (selected) {
        painter.fillPath(shape, chip.isEnabled() ? c.secondaryContainer : ui::withOpacity(c.onSurface, 0.12));
    } else {
        painter.setPen(QPen(chip.isEnabled() ? c.outlineVariant : ui::withOpacity(c.onSurface, 0.12), 1));
        painter.drawPath(shape);
    }
    if (chip.isEnabled()) {
        paintStateLayer(painter, shape, content, chip.underMouse(), chip.isDown(), false);
    }
    if (showsFocusRing(&chip)) {
        paintFocusRing(painter, chip.rect(), radius, c.secondary);
    }
    // The starting offsets of 16 and 8 mirror the padding in chipSize(), so change them together.
    qreal x = 16;
    if (!glyph.isNull()) {
        x = 8;
        paintGlyph(painter, QRectF(x, (chip.height() - chipIcon) / 2.0, chipIcon, chipIcon), glyph,
                   chip.isEnabled() ? iconColor : content, chipIcon);
        x += chipIcon + 8;
    }
    painter.setFont(theme.text.labelLarge);
    painter.setPen(selected ? content : (chip.isEnabled() ? c.onSurface : content));
    // The text box ends 8 px from the edge although 16 are reserved, which leaves the label 8 px
    // of slack.
    painter.drawText(QRectF(x, 0, chip.width() - x - 8, chip.height()), Qt::AlignLeft | Qt::AlignVCenter, chip.text());
}

}  // namespace

ChoiceChip::ChoiceChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setUpChip(*this);
    // Ticking a chip that has no glyph adds the check mark and 18 px of width, so a repaint alone
    // would leave the label short of room.
    connect(this, &QAbstractButton::toggled, this, [this] {
        updateGeometry();
        update();
    });
}

void ChoiceChip::setGlyph(Glyph glyph)
{
    _glyph = glyph;
    updateGeometry();
    update();
}

QSize ChoiceChip::sizeHint() const
{
    // A checked chip counts as having an icon even with no glyph set, since the check mark takes
    // that place.
    return chipSize(*this, isChecked() || !_glyph.isNull());
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &c = themeOf(this).colors;
    paintChip(*this, isChecked(), isChecked() ? glyphs::check : _glyph,
              isChecked() ? c.onSecondaryContainer : c.primary);
}

ActionChip::ActionChip(const QString &text, Glyph glyph, QWidget *parent) : QAbstractButton(parent), _glyph(glyph)
{
    setText(text);
    setUpChip(*this);
}

void ActionChip::setGlyph(Glyph glyph)
{
    _glyph = glyph;
    updateGeometry();
    update();
}

QSize ActionChip::sizeHint() const
{
    return chipSize(*this, !_glyph.isNull());
}

void ActionChip::paintEvent(QPaintEvent *)
{
    paintChip(*this, false, _glyph, themeOf(this).colors.primary);
}

}  // namespace vorlek::ui
