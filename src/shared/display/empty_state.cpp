/*
 * Builds a centred column from a painted circle, two labels and an optional action widget.
 * Everything is set up in the constructor and then left to the layouts; only the circle paints
 * itself, reading the theme's colours on each paint.
 */
#include "shared/display/empty_state.h"

#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

class TintedCircle : public QWidget {
public:
    // The fixed size must match the 80 by 80 rectangles used in painting.
    explicit TintedCircle(Glyph glyph) : _glyph(glyph) { setFixedSize(80, 80); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::ColorScheme &c = themeOf(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(c.primaryContainer, 0.6));
        painter.drawEllipse(QRectF(0, 0, 80, 80));
        paintGlyph(painter, QRectF(0, 0, 80, 80), _glyph, c.onPrimaryContainer, 40);
    }

private:
    Glyph _glyph;
};

}  // namespace

EmptyState::EmptyState(Glyph glyph, const QString &title, const QString &message, QWidget *action, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 32, 24, 32);
    auto *column = new QVBoxLayout;
    column->setSpacing(12);
    auto *box = new QWidget;
    // The cap sits on an inner box, so the outer layout can centre it while this widget grows
    // wider.
    box->setMaximumWidth(360);
    box->setLayout(column);
    outer->addWidget(box, 0, Qt::AlignCenter);

    column->addWidget(new TintedCircle(glyph), 0, Qt::AlignHCenter);
    auto *titleLabel = new Label(title, &ui::TextTheme::titleMedium);
    auto *messageLabel = new Label(message, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    for (Label *label : {titleLabel, messageLabel}) {
        // Centres the text inside the label. The label itself is added without alignment, so it
        // fills the column and wraps at its full width.
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // Adding the action to the layout also makes it a child, destroyed along with this widget.
    if (action != nullptr) {
        column->addSpacing(4);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
}

}  // namespace vorlek::ui
