#include "shared/ui/drop_down.h"

#include "shared/icons/glyph.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace vorlek::ui {

DropDown::DropDown(const QString &label, QWidget *parent) : QWidget(parent), _label(label)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DropDown::setItems(std::vector<DropDownItem> items)
{
    _items = std::move(items);
    if (_current >= static_cast<int>(_items.size())) {
        _current = -1;
    }
    updateGeometry();
    update();
}

void DropDown::setCurrentIndex(int index)
{
    _current = (index >= 0 && index < static_cast<int>(_items.size())) ? index : -1;
    update();
}

void DropDown::setCurrentValue(const QVariant &value)
{
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].value == value) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
    setCurrentIndex(-1);
}

QVariant DropDown::currentValue() const
{
    return _current >= 0 ? _items[static_cast<size_t>(_current)].value : QVariant();
}

void DropDown::setLabel(const QString &label)
{
    _label = label;
    updateGeometry();
    update();
}

void DropDown::setErrorText(const QString &error)
{
    _error = error;
    updateGeometry();
    update();
}

int DropDown::fieldHeight() const
{
    return _label.isEmpty() ? 48 : 56;
}

QSize DropDown::sizeHint() const
{
    const QFontMetrics metrics(themeOf(this).text.bodyLarge);
    int widest = metrics.horizontalAdvance(_label);
    for (const DropDownItem &item : _items) {
        widest = std::max(widest, metrics.horizontalAdvance(item.text) + (item.icon.isNull() ? 0 : 32));
    }
    const int errorLine = _error.isEmpty() ? 0 : 20;
    return {std::min(widest + 64, 360), fieldHeight() + errorLine};
}

QSize DropDown::minimumSizeHint() const
{
    return {96, sizeHint().height()};
}

void DropDown::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    const app::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.inputRadius;
    const QRectF field = QRectF(0, 0, width(), fieldHeight()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(app::withOpacity(c.surfaceContainerHighest, 0.5));
    painter.drawRoundedRect(field, radius, radius);
    QPen edge(Qt::NoPen);
    if (hasFocus()) {
        edge = QPen(c.primary, 2);
    } else if (!_error.isEmpty()) {
        edge = QPen(c.error, 1);
    }
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(field, radius, radius);
    QPainterPath shape;
    shape.addRoundedRect(field, radius, radius);
    paintStateLayer(painter, shape, c.onSurface, underMouse(), false, false);

    const QColor content = isEnabled() ? c.onSurface : app::withOpacity(c.onSurface, 0.38);
    qreal x = 16;
    qreal valueTop = 0;
    qreal valueHeight = fieldHeight();
    if (!_label.isEmpty()) {
        painter.setFont(theme.text.bodySmall);
        painter.setPen(!_error.isEmpty() ? c.error : (hasFocus() ? c.primary : c.onSurfaceVariant));
        painter.drawText(QRectF(x, 8, width() - 56, 16), Qt::AlignLeft | Qt::AlignVCenter, _label);
        valueTop = 24;
        valueHeight = fieldHeight() - 30;
    }
    if (_current >= 0) {
        const DropDownItem &item = _items[static_cast<size_t>(_current)];
        if (!item.icon.isNull()) {
            item.icon.paint(&painter, QRect(static_cast<int>(x), static_cast<int>(valueTop + (valueHeight - 24) / 2), 24, 24));
            x += 32;
        }
        painter.setFont(theme.text.bodyLarge);
        painter.setPen(content);
        const QFontMetrics metrics(theme.text.bodyLarge);
        painter.drawText(QRectF(x, valueTop, width() - x - 44, valueHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item.text, Qt::ElideRight, static_cast<int>(width() - x - 44)));
    }
    paintGlyph(painter, QRectF(width() - 40, 0, 28, fieldHeight()), glyphs::arrowDropDown, c.onSurfaceVariant, 24);
    if (!_error.isEmpty()) {
        painter.setFont(theme.text.bodySmall);
        painter.setPen(c.error);
        painter.drawText(QRectF(16, fieldHeight() + 2, width() - 32, 18), Qt::AlignLeft | Qt::AlignVCenter, _error);
    }
}

void DropDown::showMenu()
{
    if (_menu != nullptr || _items.empty()) {
        return;
    }
    _menu = new QMenu(this);
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    _menu->setMinimumWidth(width());
    _menu->setFont(themeOf(this).text.bodyLarge);
    for (size_t i = 0; i < _items.size(); ++i) {
        QAction *action = _menu->addAction(_items[i].icon, _items[i].text);
        action->setCheckable(true);
        action->setChecked(static_cast<int>(i) == _current);
        connect(action, &QAction::triggered, this, [this, i] { choose(static_cast<int>(i)); });
    }
    connect(_menu, &QObject::destroyed, this, [this] { _menu = nullptr; });
    if (_current >= 0) {
        _menu->setActiveAction(_menu->actions().at(_current));
    }
    _menu->popup(mapToGlobal(QPoint(0, fieldHeight())));
}

void DropDown::choose(int index)
{
    setCurrentIndex(index);
    emit activated(index, currentValue());
}

void DropDown::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    showMenu();
    event->accept();
}

void DropDown::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(_items.size());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        showMenu();
        return;
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier) {
            showMenu();
        } else if (count > 0) {
            choose(std::min(_current + 1, count - 1));
        }
        return;
    case Qt::Key_Up:
        if (count > 0) {
            choose(std::max(_current - 1, 0));
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace vorlek::ui
