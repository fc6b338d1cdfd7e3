/*
 * Provides the wizard's icon-and-text line and its selectable card. The card combines child
 * labels, which a layout places, with a background, icon and radio mark painted by hand, so the
 * layout margins and the painting share the same constants. Its checked state drives both halves:
 * a toggle recolours the labels and requests a repaint, which reads the state again.
 */
#include "features/onboarding/onboarding_widgets.h"

#include "shared/icons/glyph.h"
#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/text_field.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int cardPadding = 16;
constexpr int cardIconBox = 44;
constexpr int radioBox = 24;

}  // namespace

Bullet::Bullet(ui::Glyph glyph, const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(14);
    // Aligned to the top, so the icon stays beside the first line when the text wraps.
    row->addWidget(new ui::GlyphIcon(glyph, 22, &ui::ColorScheme::primary, this), 0, Qt::AlignTop);
    auto *line = new ui::Label(text, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurface, this);
    line->setWordWrap(true);
    row->addWidget(line, 1);
}

ChoiceCard::ChoiceCard(ui::Glyph glyph, const QString &title, const QString &description, QWidget *parent)
    : QAbstractButton(parent),
      _glyph(glyph),
      _title(new ui::Label(title, &ui::TextTheme::titleMedium, &ui::ColorScheme::onSurface, this)),
      _description(new ui::Label(description, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant, this))
{
    setCheckable(true);
    // Qt applies this among buttons with the same parent, so cards forming one choice must share a
    // parent widget.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the pointer enters or leaves, which the hover layer in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    setAccessibleDescription(description);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    _title->setFontRole(&ui::TextTheme::titleMedium, QFont::DemiBold);
    _description->setWordWrap(true);
    for (QWidget *label : {static_cast<QWidget *>(_title), static_cast<QWidget *>(_description)}) {
        // Lets clicks on the text reach the card itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto *texts = new QVBoxLayout(this);
    // Reserves room for what paintEvent draws: 16 + 44 + 16 = 76 pixels on the left for the icon,
    // and 16 + 24 + 16 = 56 on the right for the radio mark.
    texts->setContentsMargins(cardPadding + cardIconBox + cardPadding, cardPadding, cardPadding + radioBox + cardPadding,
                              cardPadding);
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_description);
    // Leaves the icon its padding above and below even with short texts: 44 + 2 * 16 = 76.
    setMinimumHeight(cardIconBox + 2 * cardPadding);
    connect(this, &QAbstractButton::toggled, this, &ChoiceCard::applyColors);
    // No toggle has fired yet, so the unselected colours are set here.
    applyColors();
}

void ChoiceCard::applyColors()
{
    if (isChecked()) {
        _title->setCustomColor(&ui::ColorScheme::onPrimaryContainer);
        _description->setCustomColor(
            [](const ui::Theme &theme) { return ui::withOpacity(theme.colors.onPrimaryContainer, 0.8); });
    } else {
        // An empty value removes the override set while the card was selected.
        _title->setCustomColor({});
        _description->setCustomColor({});
    }
    update();
}

void ChoiceCard::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton does not click on these keys by itself, so they are handled here and go no
    // further; other keys, such as Space, keep their usual handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = ui::themeOf(this);
    const ui::ColorScheme &colors = theme.colors;
    const bool selected = isChecked();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.cardRadius;
    // Inset by one pixel because the selected outline is two wide and centred on the path; without
    // it the outer half would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath shape = ui::roundedPath(box, ui::CornerRadii::all(radius));
    painter.fillPath(shape, selected ? colors.primaryContainer : colors.surfaceContainerLow);
    if (selected) {
        painter.setPen(QPen(colors.primary, 2));
        painter.drawPath(shape);
    } else if (!theme.isDark()) {
        // Keeps an unselected card apart from a near-white page, as the kit's cards do.
        painter.setPen(QPen(ui::withOpacity(colors.outlineVariant, 0.6), 1));
        painter.drawPath(shape);
    }
    const QColor content = selected ? colors.onPrimaryContainer : colors.onSurface;
    ui::paintStateLayer(painter, shape, content, underMouse(), isDown(), false);
    // Icon and radio mark are centred on the full height, so they stay in the middle when a long
    // description makes the card taller. At height 76 the icon spans 16 to 60.
    const qreal middle = height() / 2.0;
    const QRectF iconBox(cardPadding, middle - cardIconBox / 2.0, cardIconBox, cardIconBox);
    ui::paintGlyph(painter, iconBox, _glyph, selected ? colors.onPrimaryContainer : colors.primary, 32);
    const QRectF radio(width() - cardPadding - radioBox, middle - radioBox / 2.0, radioBox, radioBox);
    ui::paintGlyph(painter, radio, selected ? ui::glyphs::radioChecked : ui::glyphs::radioUnchecked,
                   selected ? colors.primary : colors.onSurfaceVariant, radioBox);
    // Drawn last and around the full rectangle, so the fill and outline do not cover it.
    if (ui::showsFocusRing(this)) {
        ui::paintFocusRing(painter, QRectF(rect()), radius, colors.secondary);
    }
}

}  // namespace vorlek::features
