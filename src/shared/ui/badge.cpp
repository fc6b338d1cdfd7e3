/*
 * Draws a notification mark whose form follows its count, either inside another widget through
 * `paintBadge` or as a `Badge` of its own. `badgeText` makes the choice for both: an empty text
 * means the dot.
 */
#include "shared/ui/badge.h"

#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

QString badgeText(int count)
{
    if (count <= 0) {
        return {};
    }
    // 999 is still shown in full; 1000 is the first to be shortened.
    return count > 999 ? QStringLiteral("999+") : QString::number(count);
}

void paintBadge(QPainter &painter, const QPointF &topRight, int count, const QColor &container,
                const QColor &content, const QFont &font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(container);
    const QString text = badgeText(count);
    if (text.isEmpty()) {
        painter.drawEllipse(QRectF(topRight.x() - 6, topRight.y(), 6, 6));
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal height = 16;
    // Never narrower than high: a 5-wide text gives 13, raised to 16 and so a circle, while a
    // 20-wide one gives 28. The pill grows to the left from `topRight`.
    const qreal width = std::max(height, metrics.horizontalAdvance(text) + 8);
    const QRectF pill(topRight.x() - width, topRight.y(), width, height);
    painter.drawRoundedRect(pill, height / 2, height / 2);
    painter.setPen(content);
    painter.setFont(font);
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.restore();
}

Badge::Badge(int count, QWidget *parent) : QWidget(parent), _count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::setCount(int count)
{
    _count = count;
    // The preferred width depends on the count, so the layout must ask again.
    updateGeometry();
    update();
}

QSize Badge::sizeHint() const
{
    const QString text = badgeText(_count);
    if (text.isEmpty()) {
        return {6, 6};
    }
    const QFontMetrics metrics(themeOf(this).text.labelSmall);
    // Has to match the sizes in `paintBadge`, or the pill is cut off.
    return {std::max(16, metrics.horizontalAdvance(text) + 8), 16};
}

void Badge::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    paintBadge(painter, QPointF(width(), 0), _count, theme.colors.error, theme.colors.onError, theme.text.labelSmall);
}

}  // namespace vorlek::ui
