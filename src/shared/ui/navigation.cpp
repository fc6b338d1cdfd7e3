#include "shared/ui/navigation.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vorlek::ui {

NavigationBase::NavigationBase(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void NavigationBase::setDestinations(std::vector<NavigationDestination> destinations)
{
    _destinations = std::move(destinations);
    if (_selected >= static_cast<int>(_destinations.size())) {
        _selected = -1;
    }
    _focused = std::clamp(_focused, 0, std::max(0, static_cast<int>(_destinations.size()) - 1));
    updateGeometry();
    update();
}

void NavigationBase::setSelectedIndex(int index)
{
    _selected = (index >= 0 && index < static_cast<int>(_destinations.size())) ? index : -1;
    update();
}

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
            _focused = i;
            emit activated(i);
            return;
        }
    }
}

void NavigationBase::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(_destinations.size());
    const int back = movesVertically() ? Qt::Key_Up : Qt::Key_Left;
    const int forward = movesVertically() ? Qt::Key_Down : Qt::Key_Right;
    if (count > 0 && event->key() == back) {
        _focused = std::max(0, _focused - 1);
        update();
    } else if (count > 0 && event->key() == forward) {
        _focused = std::min(count - 1, _focused + 1);
        update();
    } else if (count > 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                             || event->key() == Qt::Key_Space)) {
        emit activated(_focused);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void NavigationBase::focusInEvent(QFocusEvent *event)
{
    if (_selected >= 0) {
        _focused = _selected;
    }
    QWidget::focusInEvent(event);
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
                QToolTip::showText(help->globalPos(), d.tooltip.isEmpty() ? d.label : d.tooltip, this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

NavigationBar::NavigationBar(QWidget *parent) : NavigationBase(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect NavigationBar::destinationRect(int index) const
{
    const int count = std::max<int>(1, static_cast<int>(_destinations.size()));
    const int left = index * width() / count;
    return {left, 0, (index + 1) * width() / count - left, height()};
}

QSize NavigationBar::sizeHint() const
{
    return {400, themeOf(this).shapes.navigationBarHeight};
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    const app::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), c.surfaceContainer);
    const int hovered = hoveredIndex();
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        const NavigationDestination &d = _destinations[static_cast<size_t>(i)];
        const QRect box = destinationRect(i);
        const bool chosen = i == _selected;
        const QPointF iconCentre(box.center().x() + 0.5, 12 + 16);
        if (d.raised) {
            const QRectF circle(iconCentre.x() - 22, iconCentre.y() - 22 + 2, 44, 44);
            paintShadow(painter, circle.translated(0, 0), 22, app::withOpacity(c.primary, 0.35), 8, 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
            painter.drawEllipse(circle);
            paintGlyph(painter, circle, d.icon, c.onPrimary, 26);
        } else {
            const QRectF pill(iconCentre.x() - 32, iconCentre.y() - 16, 64, 32);
            QPainterPath pillPath;
            pillPath.addRoundedRect(pill, 16, 16);
            if (chosen) {
                painter.fillPath(pillPath, c.primaryContainer);
            }
            paintStateLayer(painter, pillPath, c.onSurface, i == hovered, false, i == focusedIndex());
            const Glyph glyph = chosen && !d.selectedIcon.isNull() ? d.selectedIcon : d.icon;
            paintGlyph(painter, pill, glyph, chosen ? c.onPrimaryContainer : c.onSurfaceVariant, 24);
        }
        QFont font = app::styled(theme.text.labelSmall, chosen ? 700 : 500, 11);
        painter.setFont(font);
        painter.setPen(c.onSurface);
        painter.drawText(QRectF(box.left(), 50, box.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(font).elidedText(d.label, Qt::ElideRight, box.width() - 4));
    }
}

NavigationRail::NavigationRail(QWidget *parent) : NavigationBase(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(compactWidth);
}

void NavigationRail::setExtended(bool extended)
{
    _extended = extended;
    setFixedWidth(extended ? extendedWidth : compactWidth);
    updateGeometry();
    update();
}

void NavigationRail::setHeader(QWidget *header)
{
    if (_header != nullptr) {
        _header->deleteLater();
    }
    _header = header;
    if (header != nullptr) {
        header->setParent(this);
        header->show();
    }
    resizeEvent(nullptr);
    update();
}

int NavigationRail::headerBottom() const
{
    return _header != nullptr ? _header->geometry().bottom() + 1 + 12 : 16;
}

void NavigationRail::resizeEvent(QResizeEvent *)
{
    if (_header != nullptr) {
        const int headerHeight = _header->sizeHint().height();
        _header->setGeometry(0, 16, width(), headerHeight);
    }
}

QRect NavigationRail::destinationRect(int index) const
{
    const int rowHeight = 56;
    return {0, headerBottom() + index * rowHeight, width(), rowHeight};
}

QSize NavigationRail::sizeHint() const
{
    const int rows = static_cast<int>(_destinations.size());
    return {_extended ? extendedWidth : compactWidth, headerBottom() + rows * 56 + 16};
}

void NavigationRail::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    const app::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), c.surfaceContainerLow);
    const QColor indicator = app::withOpacity(c.primary, theme.railIndicatorOpacity());
    const int hovered = hoveredIndex();
    for (int i = 0; i < static_cast<int>(_destinations.size()); ++i) {
        const NavigationDestination &d = _destinations[static_cast<size_t>(i)];
        const QRect box = destinationRect(i);
        const bool chosen = i == _selected;
        const QColor content = chosen ? c.primary : c.onSurfaceVariant;
        const Glyph glyph = chosen && !d.selectedIcon.isNull() ? d.selectedIcon : d.icon;
        QFont font = theme.text.labelLarge;
        if (chosen) {
            font.setWeight(QFont::Bold);
        }
        QRectF pill;
        if (_extended) {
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
            painter.drawText(QRectF(pill.left() + 52, pill.top(), pill.width() - 60, pill.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, d.label);
        } else {
            // Compact rails show icons only; the label comes as tooltip.
            paintGlyph(painter, pill, glyph, content, 24);
        }
    }
}

}  // namespace vorlek::ui
