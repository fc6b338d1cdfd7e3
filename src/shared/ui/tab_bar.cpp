/*
 * Paints text tabs and describes them to assistive tools, while the base row supplies the
 * rectangles and the chosen index. Painting reads both afresh on each pass, so no copy of the
 * choice is kept here.
 */
#include "shared/ui/tab_bar.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

// The base is built before the member, so the labels are counted before they are moved away.
TabBar::TabBar(QStringList labels, QWidget *parent)
    : ChoiceRow(static_cast<int>(labels.size()), parent), _labels(std::move(labels))
{
}

QSize TabBar::sizeHint() const
{
    return {120 * static_cast<int>(_labels.size()), 48};
}

void TabBar::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const QColor onHeader = theme.finance.onHeader;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ui::styled(theme.text.titleSmall, 700);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    for (int i = 0; i < _labels.size(); ++i) {
        const QRect box = tabRect(i);
        const bool chosen = i == current();
        painter.setPen(chosen ? onHeader : ui::withOpacity(onHeader, 0.72));
        painter.drawText(box, Qt::AlignCenter, metrics.elidedText(_labels[i], Qt::ElideRight, box.width() - 8));
        if (chosen) {
            // The underline is as wide as the text but obeys the same 8 px margin: in a 120 px
            // tab, a 150 px label gets a 112 px line.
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

AccessibleChoices::Choice TabBar::accessibleChoice(int index) const
{
    // The index must be that of an existing label, since at() does no clamping.
    return {_labels.at(index), {}, QAccessible::PageTab, index == current()};
}

}  // namespace vorlek::ui
