#include "shared/ui/tab_bar.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vorlek::ui {

TabBar::TabBar(QStringList labels, QWidget *parent) : QWidget(parent), _labels(std::move(labels))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabBar::setCurrentIndex(int index)
{
    if (index >= 0 && index < _labels.size()) {
        _current = index;
        update();
    }
}

QRect TabBar::tabRect(int index) const
{
    const int count = std::max<int>(1, static_cast<int>(_labels.size()));
    const int left = index * width() / count;
    return {left, 0, (index + 1) * width() / count - left, height()};
}

QSize TabBar::sizeHint() const
{
    return {120 * static_cast<int>(_labels.size()), 48};
}

void TabBar::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    const QColor onHeader = theme.finance.onHeader;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = app::styled(theme.text.titleSmall, 700);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    for (int i = 0; i < _labels.size(); ++i) {
        const QRect box = tabRect(i);
        const bool chosen = i == _current;
        painter.setPen(chosen ? onHeader : app::withOpacity(onHeader, 0.72));
        painter.drawText(box, Qt::AlignCenter, metrics.elidedText(_labels[i], Qt::ElideRight, box.width() - 8));
        if (chosen) {
            const int textWidth = std::min(metrics.horizontalAdvance(_labels[i]), box.width() - 8);
            const QRectF line(box.center().x() - textWidth / 2.0, height() - 3, textWidth, 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(onHeader);
            painter.drawPath(roundedPath(line, CornerRadii::top(3)));
            if (hasFocus()) {
                paintFocusRing(painter, box.adjusted(4, 4, -4, -4), 8, onHeader);
            }
        }
    }
}

void TabBar::choose(int index)
{
    if (index < 0 || index >= _labels.size() || index == _current) {
        return;
    }
    _current = index;
    update();
    notifyChoiceSelected(this, index);
    notifyChoiceFocused(this, index);
    emit currentChanged(index);
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < _labels.size(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

void TabBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left) {
        choose(_current - 1);
    } else if (event->key() == Qt::Key_Right) {
        choose(_current + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

AccessibleChoices::Choice TabBar::accessibleChoice(int index) const
{
    return {_labels.at(index), {}, QAccessible::PageTab, index == _current};
}

}  // namespace vorlek::ui
