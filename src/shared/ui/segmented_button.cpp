/*
 * Sizes and draws a row of joined segments, while the base class supplies their rectangles and the
 * current choice. Painting goes in layers: fill, state tint, icon and text for each segment, then
 * the outline and separators over the fills, and last the focus ring. The cursor position is read
 * at paint time, so no hovered index is stored.
 */
#include "shared/ui/segmented_button.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

namespace {

constexpr int segmentHeight = 40;
constexpr int segmentIcon = 18;

}  // namespace

// The base is initialised first, so the count is read before the vector is moved from.
SegmentedButton::SegmentedButton(std::vector<Segment> segments, QWidget *parent)
    : ChoiceRow(static_cast<int>(segments.size()), parent), _segments(std::move(segments))
{
    setAttribute(Qt::WA_Hover);
}

void SegmentedButton::setShowIcons(bool show)
{
    _showIcons = show;
    updateGeometry();
    update();
}

QSize SegmentedButton::sizeHint() const
{
    const QFontMetrics metrics(themeOf(this).text.labelLarge);
    int widest = 0;
    for (const Segment &segment : _segments) {
        widest = std::max(widest, metrics.horizontalAdvance(segment.text));
    }
    // Every segment takes the width of the widest text: 50 pixels make 50 + 24 + 26 = 100 each
    // with icons, or 74 without.
    const int perSegment = widest + 24 + (_showIcons ? segmentIcon + 8 : 0);
    return {perSegment * static_cast<int>(_segments.size()), segmentHeight};
}

// The row may shrink to 48 per segment; paintEvent() elides texts that no longer fit.
QSize SegmentedButton::minimumSizeHint() const
{
    return {48 * static_cast<int>(_segments.size()), segmentHeight};
}

void SegmentedButton::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-wide outline on whole pixels; at a height of 40 the radius
    // becomes 19.5.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = outer.height() / 2;
    const int last = static_cast<int>(_segments.size()) - 1;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = 0; i <= last; ++i) {
        const QRectF box = QRectF(segmentRect(i)).intersected(outer);
        // Only the outer ends are rounded, so a single segment gets all four corners.
        const CornerRadii radii{i == 0 ? radius : 0, i == last ? radius : 0, i == last ? radius : 0,
                                i == 0 ? radius : 0};
        const QPainterPath shape = roundedPath(box, radii);
        const bool chosen = i == current();
        const QColor content = chosen ? c.onSecondaryContainer : c.onSurface;
        if (chosen) {
            painter.fillPath(shape, c.secondaryContainer);
        }
        paintStateLayer(painter, shape, content, underMouse() && box.contains(cursor), false,
                        hasFocus() && chosen);
        const Segment &segment = _segments[static_cast<size_t>(i)];
        // The check replaces the segment's own icon; a segment without one gains 26 pixels of
        // content when chosen, which shifts its text.
        const Glyph glyph = _showIcons ? (chosen ? glyphs::check : segment.glyph) : Glyph{};
        const QFontMetrics metrics(theme.text.labelLarge);
        const int textWidth = metrics.horizontalAdvance(segment.text);
        const int contentWidth = textWidth + (glyph.isNull() ? 0 : segmentIcon + 8);
        qreal x = box.center().x() - contentWidth / 2.0;
        if (!glyph.isNull()) {
            paintGlyph(painter, QRectF(x, (height() - segmentIcon) / 2.0, segmentIcon, segmentIcon), glyph, content,
                       segmentIcon);
            x += segmentIcon + 8;
        }
        painter.setFont(theme.text.labelLarge);
        painter.setPen(content);
        painter.drawText(QRectF(x, 0, box.right() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(segment.text, Qt::ElideRight, static_cast<int>(box.right() - x)));
    }
    painter.setPen(QPen(c.outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer, radius, radius);
    // Starts at 1 because the first segment's left edge belongs to the outline.
    for (int i = 1; i <= last; ++i) {
        const qreal x = segmentRect(i).left() + 0.5;
        painter.drawLine(QPointF(x, outer.top()), QPointF(x, outer.bottom()));
    }
    if (showsFocusRing(this)) {
        paintFocusRing(painter, rect().adjusted(-1, -1, 1, 1), radius + 1, c.secondary);
    }
}

AccessibleChoices::Choice SegmentedButton::accessibleChoice(int index) const
{
    // at() throws for an index outside the segments.
    return {_segments.at(static_cast<size_t>(index)).text, {}, QAccessible::RadioButton, index == current()};
}

}  // namespace vorlek::ui
