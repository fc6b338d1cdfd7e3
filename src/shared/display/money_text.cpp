/*
 * Draws amounts that give way to a mask while values are hidden, and the button that asks to
 * switch this. Each widget here owns a HideValuesFollower, which finds the nearest state above it
 * and emits changed when that state or its flag changes. The widgets then ask the follower again
 * instead of keeping their own copy of the flag. The button's click goes to the state as a
 * request, and its icon changes once changed comes back.
 */
#include "shared/display/money_text.h"

#include "shared/display/hide_values_state.h"
#include "shared/display/money_format.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vorlek::ui {

HideValuesFollower::HideValuesFollower(QWidget *widget) : QObject(widget), _widget(widget)
{
    widget->installEventFilter(this);
    // This first search emits changed before a caller can connect to it, so an owner must read
    // hidden() for the starting value.
    refresh();
}

bool HideValuesFollower::hidden() const
{
    // Without a host above, or once the state is destroyed and the QPointer reads null, values
    // count as shown.
    return _state != nullptr && _state->isHidden();
}

bool HideValuesFollower::eventFilter(QObject *watched, QEvent *event)
{
    // ParentChange reaches only the widget that was moved, not its descendants. Show covers the
    // rest: an ancestor put under a host, or a host attached, before the widget appears.
    if (watched == _widget && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void HideValuesFollower::refresh()
{
    HideValuesState *state = HideValuesState::of(_widget);
    // Repeated show events end here; going on would connect again to the same state and repaint
    // for nothing.
    if (state == _state) {
        return;
    }
    if (_state != nullptr) {
        // Drops the former host's state, which may live on and would keep signalling this
        // follower.
        disconnect(_state, nullptr, this, nullptr);
    }
    _state = state;
    if (state != nullptr) {
        connect(state, &HideValuesState::hiddenChanged, this, &HideValuesFollower::changed);
    }
    emit changed();
}

MoneyText::MoneyText(qint64 cents, MoneyTextOptions options, QWidget *parent)
    : QWidget(parent), _cents(cents), _options(std::move(options)), _follower(new HideValuesFollower(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(_follower, &HideValuesFollower::changed, this, [this] {
        // The mask and the amount differ in width, so the layout has to ask for the size again.
        updateGeometry();
        update();
    });
}

void MoneyText::setCents(qint64 cents)
{
    _cents = cents;
    updateGeometry();
    update();
}

void MoneyText::setColor(ThemeColor color)
{
    _options.color = std::move(color);
    update();
}

QColor MoneyText::shownColor() const
{
    const ui::Theme &theme = themeOf(this);
    return _options.color.in(theme, theme.colors.onSurface);
}

void MoneyText::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QString MoneyText::text() const
{
    return _follower->hidden() ? hiddenMoneyText() : moneyText(_cents, _options.sign);
}

QFont MoneyText::shownFont() const
{
    return _options.font.value_or(font());
}

QSize MoneyText::sizeHint() const
{
    const QFontMetrics metrics(shownFont());
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

QSize MoneyText::minimumSizeHint() const
{
    // Zero width lets a layout make the widget narrower than its text, which paintEvent then
    // elides.
    return {0, QFontMetrics(shownFont()).height()};
}

void MoneyText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = shownFont();
    painter.setFont(font);
    painter.setPen(shownColor());
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, width());
    painter.drawText(rect(), static_cast<int>(_alignment | Qt::TextSingleLine), shown);
}

AnimatedMoney::AnimatedMoney(std::optional<qint64> cents, std::optional<QFont> font, QWidget *parent)
    : QWidget(parent),
      _target(cents.value_or(0)),
      _shown(static_cast<double>(_target)),
      _appeared(cents.has_value()),
      _font(std::move(font)),
      _follower(new HideValuesFollower(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _animation.setDuration(durationMs);
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    // The animation runs on doubles, which QVariantAnimation can interpolate by itself, unlike
    // qint64.
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _shown = value.toDouble();
        update();
    });
    connect(_follower, &HideValuesFollower::changed, this, qOverload<>(&QWidget::update));
}

void AnimatedMoney::setCents(qint64 cents)
{
    if (!_appeared) {
        _appeared = true;
        _target = cents;
        _shown = static_cast<double>(cents);
        update();
        return;
    }
    // The same amount set again during a run lets that run finish instead of restarting it.
    if (cents == _target) {
        return;
    }
    _target = cents;
    _animation.stop();
    // Starts from the figure on show, not the old target: a run from 10000 to 20000 interrupted at
    // 17000 by 5000 goes down from 17000.
    _animation.setStartValue(_shown);
    _animation.setEndValue(static_cast<double>(cents));
    _animation.start();
}

void AnimatedMoney::setColor(ThemeColor color)
{
    _color = std::move(color);
    update();
}

QColor AnimatedMoney::shownColor() const
{
    const ui::Theme &theme = themeOf(this);
    return _color.in(theme, theme.colors.onSurface);
}

QString AnimatedMoney::text() const
{
    if (_follower->hidden()) {
        return hiddenMoneyText();
    }
    const bool running = _animation.state() == QAbstractAnimation::Running;
    // At rest the text comes from the integer target, so rounding in the double cannot alter the
    // final figure.
    return moneyText(running ? std::llround(_shown) : _target);
}

QFont AnimatedMoney::baseFont() const
{
    return _font.value_or(font());
}

QSize AnimatedMoney::sizeHint() const
{
    const QFontMetrics metrics(baseFont());
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

QSize AnimatedMoney::minimumSizeHint() const
{
    return {0, QFontMetrics(baseFont()).height()};
}

void AnimatedMoney::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = baseFont();
    const QString shown = text();
    const int natural = QFontMetrics(font).horizontalAdvance(shown);
    if (natural > width() && width() > 0) {
        // Shrinks rather than cuts: a balance must always be read whole.
        font.setPixelSize(std::max(1, font.pixelSize() * width() / natural));
    }
    painter.setFont(font);
    painter.setPen(shownColor());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

HideValuesButton::HideValuesButton(ThemeColor iconColor, QWidget *parent)
    : IconButton(glyphs::visibility, {}, parent), _follower(new HideValuesFollower(this))
{
    setIconColor(std::move(iconColor));
    connect(_follower, &HideValuesFollower::changed, this, &HideValuesButton::refresh);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, so the request goes to the host the button is under by then;
        // without one the click does nothing.
        if (HideValuesState *state = HideValuesState::of(this)) {
            state->requestToggle();
        }
    });
    // The follower's own first signal came before the connection above, so the icon and texts are
    // set here.
    refresh();
}

void HideValuesButton::refresh()
{
    const bool hidden = _follower->hidden();
    setGlyph(hidden ? glyphs::visibilityOff : glyphs::visibility);
    // The icon shows the current state, while the text names what a click will ask for.
    const QString tip = hidden ? QStringLiteral("Mostrar valores") : QStringLiteral("Esconder valores");
    setToolTip(tip);
    setAccessibleName(tip);
}

}  // namespace vorlek::ui
