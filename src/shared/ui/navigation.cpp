/*
 * Draws and drives a strip of destinations inside one widget, with no child widget per
 * destination. The base class asks the subclass for each rectangle through `destinationRect`, and
 * hit testing, tooltips, accessibility and painting all build on that answer, so they agree on
 * where a destination is. Clicks and keys only move the keyboard mark (`_focused`) or emit
 * `activated`; the selection (`_selected`) changes through `setSelectedIndex`, or falls to -1 when
 * new destinations no longer reach it. The rail adds a scroll offset that its `destinationRect`
 * subtracts, and has to fit that offset again after each change of size, header or destinations.
 */
#include "shared/ui/navigation.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace vorlek::ui {

NavigationBase::NavigationBase(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the hover events on which `event` repaints.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void NavigationBase::setDestinations(std::vector<NavigationDestination> destinations)
{
    _destinations = std::move(destinations);
    // A selection that still fits is kept by position, not by label: index 4 falls to -1 when only
    // three destinations remain.
    if (_selected >= static_cast<int>(_destinations.size())) {
        _selected = -1;
    }
    // The mark moves to the last destination instead, from 4 to 2 in a list of three. The inner
    // `max` keeps the upper bound at 0 for an empty list, since `std::clamp` needs a range that is
    // not reversed.
    _focused = std::clamp(_focused, 0, std::max(0, static_cast<int>(_destinations.size()) - 1));
    // Comes after both indices are corrected, because the rail scrolls to `_selected` here.
    placeDestinations();
    updateGeometry();
    update();
}

void NavigationBase::setSelectedIndex(int index)
{
    // Any index outside the list counts as "none", so callers need not check the range first.
    const int selected = (index >= 0 && index < static_cast<int>(_destinations.size())) ? index : -1;
    if (selected == _selected) {
        return;
    }
    _selected = selected;
    // The keyboard mark follows, so that no mark stays behind on the destination left.
    if (selected >= 0) {
        markDestination(selected);
        notifyChoiceSelected(this, selected);
    }
    update();
}

void NavigationBase::activate(int index)
{
    // Unlike a click, this leaves the keyboard mark where it is. Indices out of range are dropped
    // without a signal.
    if (index >= 0 && index < static_cast<int>(_destinations.size())) {
        emit activated(index);
    }
}

void NavigationBase::markDestination(int index)
{
    // Stored without a range check: the callers pass an index they have already bounded, or the
    // current mark.
    _focused = index;
    notifyChoiceFocused(this, index);
    update();
}

AccessibleChoices::Choice NavigationBase::accessibleChoice(int index) const
{
    // `at` throws on a bad index, a negative one included, as the cast turns it into a very large
    // number.
    const NavigationDestination &d = _destinations.at(static_cast<size_t>(index));
    return {d.label, d.tooltip, d.raised ? QAccessible::Button : QAccessible::PageTab, index == _selected};
}

QRect NavigationBase::accessibleChoiceRect(int index) const
{
    // A row scrolled wholly outside the widget yields an empty rectangle.
    return destinationRect(index).intersected(rect());
}

// Works from the cursor position at the moment of the call and stores nothing. That is why a hover
// event only has to ask for a repaint: `paintEvent` finds the hovered destination afresh.
int NavigationBase::hoveredIndex() const
{
    if (!underMouse()) {
        return -1;
    }
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        if (destinationRect(i).contains(cursor)) {
            return i;
        }
    }
    return -1;
}

void NavigationBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        if (destinationRect(i).contains(event->position().toPoint())) {
            // The mark moves before the signal goes out, so the next arrow key starts from the
            // clicked destination.
            markDestination(i);
            emit activated(i);
            return;
        }
    }
}

// Arrow keys move the mark without activating anything, and stop at the ends instead of wrapping:
// with three destinations, forward from 2 gives min(2, 3) = 2. The `count > 0` tests keep an empty
// list from producing the index -1 and let its keys go on to the base class, as do keys not used
// here.
void NavigationBase::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(_destinations.size());
    const int back = movesVertically() ? Qt::Key_Up : Qt::Key_Left;
    const int forward = movesVertically() ? Qt::Key_Down : Qt::Key_Right;
    if (count > 0 && event->key() == back) {
        markDestination(std::max(0, _focused - 1));
    } else if (count > 0 && event->key() == forward) {
        markDestination(std::min(count - 1, _focused + 1));
    } else if (count > 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                             || event->key() == Qt::Key_Space)) {
        emit activated(_focused);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void NavigationBase::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Entering with the keyboard starts at the selected destination, not where the mark was last
    // left; the old mark serves only when nothing is selected.
    markDestination(_selected >= 0 ? _selected : _focused);
}

bool NavigationBase::event(QEvent *event)
{
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverLeave) {
        update();
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
            if (destinationRect(i).contains(help->pos())) {
                const NavigationDestination &d = _destinations[static_cast<size_t>(i)];
                // The label stands in for a missing tooltip, which is the only text a compact rail
                // offers for such a destination.
                QToolTip::showText(help->globalPos(), d.tooltip.isEmpty() ? d.label : d.tooltip, this);
                return true;
            }
        }
        // Between destinations a tooltip still on display has to go, or it would describe the one
        // just left.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

NavigationBar::NavigationBar(QWidget *parent) : NavigationBase(parent)
{
    // The fixed vertical policy takes the height from `sizeHint`, and so from the theme.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Navegação"));
}

// Both edges are computed from the full width, so rounding leaves no gap or overlap and the last
// box ends at the widget's edge. With width 400 and three destinations the boxes start at 0, 133
// and 266 and are 133, 133 and 134 wide. The count is at least 1 to avoid a division by zero.
QRect NavigationBar::destinationRect(int index) const
{
    const int count = std::max<int>(1, static_cast<int>(_destinations.size()));
    const int left = index * width() / count;
    return {left, 0, (index + 1) * width() / count - left, height()};
}

QRectF NavigationBar::iconRect(int index) const
{
    // `QRect::center` works in whole pixels and rounds down. A box from 0 with width 133 gives 66,
    // and the added half makes it the true middle, 66.5.
    const qreal centreX = destinationRect(index).center().x() + 0.5;
    if (_destinations.at(static_cast<size_t>(index)).raised) {
        // The raised circle stands above the pills, clear of its label.
        return {centreX - 22, 2, 44, 44};
    }
    // The pill ends at 44 and the raised circle at 46, both above the label, which starts at 52.
    return {centreX - 32, 12, 64, 32};
}

QRectF NavigationBar::labelRect(int index) const
{
    const QRect box = destinationRect(index);
    return {static_cast<qreal>(box.left()), 52, static_cast<qreal>(box.width()), 16};
}

QSize NavigationBar::sizeHint() const
{
    return {400, themeOf(this).shapes.navigationBarHeight};
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), c.surfaceContainer);
    const int hovered = hoveredIndex();
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        const NavigationDestination &d = _destinations[static_cast<size_t>(i)];
        const QRect box = destinationRect(i);
        const bool chosen = i == _selected;
        const QRectF icon = iconRect(i);
        if (d.raised) {
            paintShadow(painter, icon, 22, ui::withOpacity(c.primary, 0.35), 8, 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
            painter.drawEllipse(icon);
            paintGlyph(painter, icon, d.icon, c.onPrimary, 26);
        } else {
            // Painted from back to front: the selected pill, the hover and focus layer over it,
            // then the glyph, which must stay on top.
            QPainterPath pillPath;
            pillPath.addRoundedRect(icon, 16, 16);
            if (chosen) {
                painter.fillPath(pillPath, c.primaryContainer);
            }
            paintStateLayer(painter, pillPath, c.onSurface, i == hovered, false, i == focusedIndex());
            // A destination without a selected icon keeps its plain one when chosen.
            const Glyph glyph = chosen && !d.selectedIcon.isNull() ? d.selectedIcon : d.icon;
            paintGlyph(painter, icon, glyph, chosen ? c.onPrimaryContainer : c.onSurfaceVariant, 24);
        }
        QFont font = ui::styled(theme.text.labelSmall, chosen ? 700 : 500, 11);
        painter.setFont(font);
        painter.setPen(c.onSurface);
        // Elided with the metrics of the very font it is drawn in, because the bold label of the
        // chosen destination is wider than the others.
        painter.drawText(labelRect(i), Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(font).elidedText(d.label, Qt::ElideRight, box.width() - 4));
    }
}

NavigationRail::NavigationRail(QWidget *parent) : NavigationBase(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(compactWidth);
    setAccessibleName(QStringLiteral("Navegação"));
}

// Rows have the same height in both forms, so the scroll offset needs no conversion.
void NavigationRail::setExtended(bool extended)
{
    _extended = extended;
    setFixedWidth(extended ? extendedWidth : compactWidth);
    updateGeometry();
    update();
}

// The rail becomes the parent of the new header and schedules the old one for deletion. Null
// removes the header, and the destinations move up.
void NavigationRail::setHeader(QWidget *header)
{
    if (_header != nullptr) {
        _header->deleteLater();
    }
    _header = header;
    if (header != nullptr) {
        header->setParent(this);
        // Changing a widget's parent hides it, so it has to be shown again.
        header->show();
    }
    // The rail's own size has not changed, so Qt would send no resize. The direct call places the
    // header and fits the scroll offset to the new area; null is fine because the handler does not
    // use its event.
    resizeEvent(nullptr);
    update();
}

int NavigationRail::headerBottom() const
{
    // The header keeps its own 16 pixels above and below.
    return _header != nullptr ? _header->geometry().bottom() + 1 : 16;
}

QRect NavigationRail::destinationArea() const
{
    return {0, headerBottom(), width(), std::max(0, height() - headerBottom())};
}

// The 16 pixels are a margin below the last row. Eight rows need 8 * 56 + 16 = 464, so an area 400
// high scrolls by at most 64.
int NavigationRail::maximumScroll() const
{
    const int rows = static_cast<int>(_destinations.size()) * rowHeight;
    return std::max(0, rows + 16 - destinationArea().height());
}

// Changes of the offset go through here, which keeps it between 0 and `maximumScroll`.
void NavigationRail::scrollTo(int offset)
{
    const int clamped = std::clamp(offset, 0, maximumScroll());
    if (clamped != _scroll) {
        _scroll = clamped;
        update();
    }
}

// Scrolls by the least amount that shows the whole row. With an area from 100 to 399 and no
// scrolling yet, row 6 spans 436 to 491, so the offset becomes 92 and the row ends at 399.
void NavigationRail::scrollIntoView(int index)
{
    const QRect area = destinationArea();
    const QRect row = destinationRect(index);
    if (row.top() < area.top()) {
        scrollTo(_scroll - (area.top() - row.top()));
    } else if (row.bottom() > area.bottom()) {
        scrollTo(_scroll + (row.bottom() - area.bottom()));
    }
}

void NavigationRail::markDestination(int index)
{
    NavigationBase::markDestination(index);
    // The range test matters when focus arrives at an empty rail: the base then marks index 0,
    // which has no row to scroll to.
    if (index >= 0 && index < static_cast<int>(_destinations.size())) {
        scrollIntoView(index);
    }
}

void NavigationRail::placeDestinations()
{
    // Fewer rows or a taller area can leave the old offset past the new maximum, so it is clamped
    // again before the selection is looked for.
    scrollTo(_scroll);
    if (_selected >= 0) {
        scrollIntoView(_selected);
    }
}

void NavigationRail::resizeEvent(QResizeEvent *)
{
    if (_header != nullptr) {
        // The header must have its geometry first: `headerBottom` reads it, and the scroll limits
        // depend on that.
        _header->setGeometry(0, 0, width(), _header->sizeHint().height());
    }
    placeDestinations();
}

void NavigationRail::wheelEvent(QWheelEvent *event)
{
    const int before = _scroll;
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are used as they come. Otherwise a wheel step of 120 moves one row: -120 * 56 /
    // 120 = -56, which raises the offset by 56.
    scrollTo(_scroll - (!pixels.isNull() ? pixels.y() : event->angleDelta().y() * rowHeight / 120));
    if (_scroll != before) {
        event->accept();
    } else {
        // At either end the event is passed up, so that a scrolling parent can take it.
        event->ignore();
    }
}

QRect NavigationRail::destinationRect(int index) const
{
    return {0, headerBottom() + index * rowHeight - _scroll, width(), rowHeight};
}

QSize NavigationRail::sizeHint() const
{
    const int rows = static_cast<int>(_destinations.size());
    // The closing 16 matches the margin in `maximumScroll`; at this height nothing scrolls.
    return {_extended ? extendedWidth : compactWidth, headerBottom() + rows * rowHeight + 16};
}

QSize NavigationRail::minimumSizeHint() const
{
    // Room for the header and one row is enough, as the others can be scrolled to.
    return {_extended ? extendedWidth : compactWidth, headerBottom() + rowHeight};
}

void NavigationRail::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), c.surfaceContainerLow);
    const QRect area = destinationArea();
    // Keeps rows that are partly scrolled out from painting over the header's space.
    painter.setClipRect(area);
    const QColor indicator = ui::withOpacity(c.primary, theme.railIndicatorOpacity());
    const int hovered = hoveredIndex();
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        const QRect box = destinationRect(i);
        if (!box.intersects(area)) {
            continue;
        }
        const NavigationDestination &d = _destinations[static_cast<size_t>(i)];
        const bool chosen = i == _selected;
        const QColor content = chosen ? c.primary : c.onSurfaceVariant;
        const Glyph glyph = chosen && !d.selectedIcon.isNull() ? d.selectedIcon : d.icon;
        QFont font = theme.text.labelLarge;
        if (chosen) {
            font.setWeight(QFont::Bold);
        }
        QRectF pill;
        if (_extended) {
            // The extended pill is inset by 12 at the sides and 2 above and below: 208 by 52 in a
            // rail 232 wide.
            pill = QRectF(12, box.top() + 2, box.width() - 24, 52);
        } else {
            pill = QRectF(box.center().x() + 0.5 - 28, box.top() + 12, 56, 32);
        }
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (chosen) {
            painter.fillPath(pillPath, indicator);
        }
        paintStateLayer(painter, pillPath, c.onSurface, i == hovered, false, i == focusedIndex());
        painter.setFont(font);
        painter.setPen(content);
        if (_extended) {
            paintGlyph(painter, QRectF(pill.left() + 16, pill.top(), 24, pill.height()), glyph, content, 24);
            // The text starts 12 after the 24 wide icon and stops 8 short of the pill's right
            // edge: 208 - 52 - 8 = 148.
            painter.drawText(QRectF(pill.left() + 52, pill.top(), pill.width() - 60, pill.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, d.label);
        } else {
            // Compact rails show icons only; the label comes as tooltip.
            paintGlyph(painter, pill, glyph, content, 24);
        }
    }
    if (_scroll > 0) {
        // A hairline under the header while rows pass beneath it.
        painter.setClipping(false);
        painter.fillRect(QRect(0, area.top(), width(), 1), c.outlineVariant);
    }
}

}  // namespace vorlek::ui
