/*
 * Paints a card's coloured face, and builds the limit bar and the amount lines in white to be read
 * on it. CardPlastic draws its gradient beneath child labels, and setCard fills both, at
 * construction and on later changes. LimitBar keeps the limit and the used amount and derives
 * texts, ratio and warning from them through limitUsage; its track holds no figures and asks the
 * bar for them at each paint. A change of figures or of the hide-values setting goes through
 * refresh.
 */
#include "features/cards/card_plastic.h"

#include "shared/theme/color_scheme.h"
#include "domain/enums.h"
#include "features/cards/cards_view_model.h"
#include "shared/display/money_text.h"
#include "shared/icons/glyph.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

const QColor white(255, 255, 255);
const QColor mutedWhite(255, 255, 255, 179);

// The custom colour is set over the scheme's role because the text sits on the card's own colour,
// not on a theme surface. Without a parent given, the layout it is added to supplies one.
ui::Label *whiteLabel(const QString &text, ui::FontRole font, const QColor &color, QWidget *parent = nullptr)
{
    auto *label = new ui::Label(text, font, &ui::ColorScheme::onSurface, parent);
    label->setCustomColor(color);
    return label;
}

// The painted track and fill of the limit bar.
class LimitTrack : public QWidget {
public:
    // Stores the pointer and must not call it here: LimitBar passes itself from its initialiser
    // list, while still under construction.
    explicit LimitTrack(const LimitBar *owner) : _owner(owner) { setFixedHeight(8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 51));
        painter.drawRoundedRect(rect(), 6, 6);
        const double ratio = _owner->ratio();
        if (ratio <= 0) {
            return;
        }
        painter.setBrush(_owner->warns() ? ui::themeOf(this).colors.error : white);
        // The ratio is a share of the track's width: 0.25 on a track 200 wide fills 50. At zero or
        // below, the return above leaves the bare track.
        QRectF fill = rect();
        fill.setWidth(fill.width() * ratio);
        painter.drawRoundedRect(fill, 6, 6);
    }

private:
    const LimitBar *_owner;
};

}  // namespace

// The content may be null; otherwise the layout makes it a child of the card. setCard runs last
// because it needs the labels in place.
CardPlastic::CardPlastic(const CreditCard &card, QWidget *content, QWidget *parent)
    : QWidget(parent),
      _name(whiteLabel({}, &ui::TextTheme::titleMedium, white)),
      _brand(whiteLabel({}, &ui::TextTheme::bodyMedium, mutedWhite)),
      _lastFour(whiteLabel({}, &ui::TextTheme::bodyMedium, mutedWhite))
{
    setObjectName(QStringLiteral("cardPlastic"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    // A picture, not a text: as a label, screen readers would spell out its code point.
    auto *icon = new ui::GlyphIcon(ui::glyphs::creditCard, 20, &ui::ColorScheme::onSurface);
    icon->setCustomColor(white);
    header->addWidget(icon);
    _name->setFontRole(&ui::TextTheme::titleMedium, QFont::Bold);
    _name->setElided(true);
    _name->setObjectName(QStringLiteral("cardName"));
    header->addWidget(_name, 1);
    header->addWidget(_brand);
    layout->addLayout(header);
    _lastFour->setObjectName(QStringLiteral("cardLastFour"));
    _lastFour->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(_lastFour);
    layout->addSpacing(12);
    if (content != nullptr) {
        layout->addWidget(content);
    }
    setCard(card);
}

void CardPlastic::setCard(const CreditCard &card)
{
    // fromRgba reads the top byte as alpha, so 0x008E24AA would come out fully transparent without
    // the step below.
    _color = QColor::fromRgba(card.color);
    // A colour stored without its alpha still paints a card that white text can be read on.
    _color.setAlpha(255);
    setAccessibleName(card.name);
    _name->setText(card.name);
    _brand->setText(label(card.brand));
    // A missing value and an empty one are treated alike: the line is hidden and takes no room.
    // "1234" shows as "•••• 1234".
    const bool digits = card.last4 && !card.last4->isEmpty();
    _lastFour->setText(digits ? QStringLiteral("•••• ") + *card.last4 : QString());
    _lastFour->setVisible(digits);
    // The colour is drawn in paintEvent, so the labels' own updates would not repaint the
    // gradient.
    update();
}

// Turning this off also removes the card from the tab order, and the mouse and key handlers test
// the flag themselves.
void CardPlastic::setClickable(bool clickable)
{
    _clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

void CardPlastic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, _color);
    gradient.setColorAt(1, ui::lerpColor(_color, QColor(0, 0, 0), 0.35));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(shape, gradient);
    if (_clickable && hasFocus()) {
        painter.setPen(QPen(white, 2));
        painter.drawPath(shape);
    }
}

// The click counts on release and inside the card, so a press can be called off by dragging away
// before letting go.
void CardPlastic::mouseReleaseEvent(QMouseEvent *event)
{
    if (_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

// Gives the keyboard the same action as the mouse. A handled key stops here; others go to the base
// class, which lets them reach the parent.
void CardPlastic::keyPressEvent(QKeyEvent *event)
{
    if (_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

LimitBar::LimitBar(qint64 limitCents, qint64 usedCents, QWidget *parent)
    : QWidget(parent),
      _limit(limitCents),
      _used(usedCents),
      _bar(new LimitTrack(this)),
      _usedLabel(whiteLabel({}, &ui::TextTheme::bodySmall, mutedWhite)),
      _availableLabel(whiteLabel({}, &ui::TextTheme::bodySmall, white)),
      _follower(new ui::HideValuesFollower(this))
{
    setObjectName(QStringLiteral("limitBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(_bar);
    auto *texts = new QHBoxLayout;
    _usedLabel->setObjectName(QStringLiteral("limitUsed"));
    _availableLabel->setObjectName(QStringLiteral("limitAvailable"));
    _availableLabel->setFontRole(&ui::TextTheme::bodySmall, QFont::DemiBold);
    texts->addWidget(_usedLabel);
    texts->addStretch(1);
    texts->addWidget(_availableLabel);
    layout->addLayout(texts);
    connect(_follower, &ui::HideValuesFollower::changed, this, &LimitBar::refresh);
    refresh();
}

void LimitBar::setFigures(qint64 limitCents, qint64 usedCents)
{
    if (limitCents != _limit || usedCents != _used) {
        _limit = limitCents;
        _used = usedCents;
        refresh();
    }
}

// Passes false for hidden values, so the bar keeps its fill while the amounts are hidden. warns
// does the same for its colour.
double LimitBar::ratio() const
{
    return limitUsage(_limit, _used, false).ratio;
}

QString LimitBar::usedText() const
{
    return _usedLabel->text();
}

QString LimitBar::availableText() const
{
    return _availableLabel->text();
}

bool LimitBar::warns() const
{
    return limitUsage(_limit, _used, false).overNinety;
}

// The hidden state enters here, through the follower, and affects the two texts. The track's
// update makes it ask for ratio and warning again.
void LimitBar::refresh()
{
    const LimitUsage usage = limitUsage(_limit, _used, _follower->hidden());
    _usedLabel->setText(usage.usedText);
    _availableLabel->setText(usage.availableText);
    _bar->update();
}

// The line is returned without a parent, for the caller to place. Its label takes the spare width
// and is cut short first, leaving room for the amount.
QWidget *cardFaceLine(const QString &label, qint64 cents, bool emphasised)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 4);
    auto *text = whiteLabel(label, &ui::TextTheme::bodyMedium, mutedWhite);
    text->setElided(true);
    row->addWidget(text, 1);
    // The font is copied from the theme when the line is built. Both variants end up bold;
    // emphasis changes just the text style it starts from.
    QFont font = ui::themeOf(line).text.titleSmall;
    if (emphasised) {
        font = ui::themeOf(line).text.titleMedium;
    }
    font.setBold(true);
    row->addWidget(new ui::MoneyText(cents, {.font = font, .color = white, .sign = false}));
    return line;
}

}  // namespace vorlek::features
