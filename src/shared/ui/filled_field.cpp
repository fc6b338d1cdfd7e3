/*
 * Stateless helpers that style and paint a filled field from the theme and flags given, so a
 * caller has to run them again when theme, focus or error changes.
 */
#include "shared/ui/filled_field.h"

#include "shared/ui/label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QWidget>

namespace vorlek::ui::filled_field {

// Returns a pointer to a ColorScheme member, not a colour, so the result holds for whichever theme
// is read later.
ColorRole labelRole(bool error, bool focused)
{
    if (error) {
        return &ui::ColorScheme::error;
    }
    return focused ? &ui::ColorScheme::primary : &ui::ColorScheme::onSurfaceVariant;
}

void styleEditor(QWidget *editor, const ui::Theme &theme)
{
    editor->setFont(theme.text.bodyLarge);
    QPalette p = editor->palette();
    // A transparent base lets the box painted behind the editor show through.
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, theme.colors.onSurface);
    p.setColor(QPalette::Highlight, theme.colors.primary);
    p.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
    editor->setPalette(p);
}

void paintBox(QPainter &painter, const ui::Theme &theme, const QRectF &box, const QColor &fill, bool focused,
              bool error)
{
    const qreal radius = theme.shapes.inputRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (focused || error) {
        // Error decides the colour and focus the width, so a focused field in error gets a 2 px
        // error outline.
        painter.setPen(QPen(error ? theme.colors.error : theme.colors.primary, focused ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }
}

QHBoxLayout *lineRow(Label *line, Label *counter)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    // The stretch gives the line all spare width and pushes the counter to the end.
    row->addWidget(line, 1);
    row->addWidget(counter);
    return row;
}

QString counterText(qsizetype length, int maxLength)
{
    return QStringLiteral("%1/%2").arg(length).arg(maxLength);
}

}  // namespace vorlek::ui::filled_field
