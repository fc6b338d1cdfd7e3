#include "shared/ui/segmented_button.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vorlek::ui {

namespace {

constexpr int segmentHeight = 40;
constexpr int segmentIcon = 18;

}  // namespace

SegmentedButton::SegmentedButton(std::vector<Segment> segments, QWidget *parent)
    : QWidget(parent), _segments(std::move(segments))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedButton::setSelected(int index)
{
    if (index >= 0 && index < static_cast<int>(_segments.size())) {
        _selected = index;
        update();
    }
}

void SegmentedButton::setShowIcons(bool show)
{
    _showIcons = show;
    updateGeometry();
    update();
}

QRect SegmentedButton::segmentRect(int index) const
{
    const int count = std::max<int>(1, static_cast<int>(_segments.size()));
    const int left = index * width() / count;
    const int right = (index + 1) * width() / count;
    return {left, 0, right - left, height()};
}

int SegmentedButton::segmentAt(const QPoint &position) const
{
    for (int i = 0; i < static_cast<int>(_segments.size()); ++i) {
        if (segmentRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

QSize SegmentedButton::sizeHint() const
{
    const QFontMetrics metrics(themeOf(this).text.labelLarge);
    int widest = 0;
    for (const Segment &segment : _segments) {
        widest = std::max(widest, metrics.horizontalAdvance(segment.text));
    }
    const int perSegment = widest + 24 + (_showIcons ? segmentIcon + 8 : 0);
    return {perSegment * static_cast<int>(_segments.size()), segmentHeight};
}

QSize SegmentedButton::minimumSizeHint() const
{
    return {48 * static_cast<int>(_segments.size()), segmentHeight};
}

void SegmentedButton::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    const app::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = outer.height() / 2;
    const int last = static_cast<int>(_segments.size()) - 1;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = 0; i <= last; ++i) {
        const QRectF box = QRectF(segmentRect(i)).intersected(outer);
        const CornerRadii radii{i == 0 ? radius : 0, i == last ? radius : 0, i == last ? radius : 0,
                                i == 0 ? radius : 0};
        const QPainterPath shape = roundedPath(box, radii);
        const bool chosen = i == _selected;
        const QColor content = chosen ? c.onSecondaryContainer : c.onSurface;
        if (chosen) {
            painter.fillPath(shape, c.secondaryContainer);
        }
        paintStateLayer(painter, shape, content, underMouse() && box.contains(cursor), false,
                        hasFocus() && chosen);
        const Segment &segment = _segments[static_cast<size_t>(i)];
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
    for (int i = 1; i <= last; ++i) {
        const qreal x = segmentRect(i).left() + 0.5;
        painter.drawLine(QPointF(x, outer.top()), QPointF(x, outer.bottom()));
    }
    if (showsFocusRing(this)) {
        paintFocusRing(painter, rect().adjusted(-1, -1, 1, 1), radius + 1, c.secondary);
    }
}

void SegmentedButton::choose(int index)
{
    if (index < 0 || index >= static_cast<int>(_segments.size()) || index == _selected) {
        return;
    }
    _selected = index;
    update();
    notifyChoiceSelected(this, index);
    notifyChoiceFocused(this, index);
    emit selectionChanged(index);
}

void SegmentedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        choose(segmentAt(event->position().toPoint()));
    }
}

void SegmentedButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left) {
        choose(_selected - 1);
    } else if (event->key() == Qt::Key_Right) {
        choose(_selected + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

AccessibleChoices::Choice SegmentedButton::accessibleChoice(int index) const
{
    return {_segments.at(static_cast<size_t>(index)).text, {}, QAccessible::RadioButton, index == _selected};
}

}  // namespace vorlek::ui
