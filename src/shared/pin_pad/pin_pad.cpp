/*
 * Takes a six-digit PIN from on-screen keys or the keyboard and hands it to an asynchronous
 * handler. Both inputs meet in add() and backspace(), which change _digits and then call
 * refresh(), the one place that pushes digits, error and busy state into the dots, the message
 * line and the keys. The sixth digit sets _busy, which blocks input and shows the spinner until
 * complete() has awaited the handler and wiped the digits. The pad itself holds the keyboard
 * focus, and a click on a key hands it back.
 */
#include "shared/pin_pad/pin_pad.h"

#include "shared/icons/glyph.h"
#include "core/crypto/secret_bytes.h"
#include "shared/ui/accessibility.h"
#include "shared/ui/button_keys.h"
#include "shared/ui/detached_task.h"
#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/progress.h"
#include "shared/ui/theme_access.h"

#include <QAccessible>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

constexpr int dotSize = 16;
constexpr int dotMargin = 8;
constexpr int messageLineHeight = 48;
constexpr int keypadMaximumWidth = 300;
constexpr int keySpacing = 12;
// Three keys 1.35 times as wide as high fill the 300 of the keypad with 12 between them.
constexpr int keyWidth = (keypadMaximumWidth - 2 * keySpacing) / 3;
// 92 by 68: (300 - 2 * 12) / 3 is 92, and 92 * 100 / 135 drops the fraction of 68.1.
constexpr QSize keySize{keyWidth, keyWidth * 100 / 135};
constexpr Glyph backspaceGlyph{0xe14a};

// Lays the text out in a box far taller than needed, so that only the width limits it, and derives
// the line count from the height.
int wrappedLines(const QFontMetrics &metrics, const QString &text, int width)
{
    const QRect box = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::AlignCenter | Qt::TextWordWrap, text);
    // A block of n lines has n - 1 leadings between them, so one more makes the height an exact
    // multiple of lineSpacing(). Empty text still counts as one line.
    return std::max(1, (box.height() + metrics.leading()) / metrics.lineSpacing());
}

// The narrowest width that keeps the text on as few lines as `available` allows, so that a
// wrapped message has lines of about equal length instead of one word alone on the last.
int balancedWidth(const QFontMetrics &metrics, const QString &text, int available)
{
    const int lines = wrappedLines(metrics, text, available);
    if (lines <= 1) {
        return available;
    }
    // Binary search in which `high` fits the line count throughout, so the loop ends on a width
    // that fits. It relies on a wider box never needing more lines.
    int low = 1;
    int high = available;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (wrappedLines(metrics, text, middle) <= lines) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace

PinDots::PinDots(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("PIN: 0 de 6 dígitos"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _animation.setDuration(150);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    // Moves each dot from where it stood when the count changed to full or empty. With _fillFrom
    // at 0.5 and a target of 0, t = 0.5 gives 0.25.
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        for (int i = 0; i < pinLength; ++i) {
            const qreal target = i < _count ? 1.0 : 0.0;
            _fill[i] = _fillFrom[i] + (target - _fillFrom[i]) * t;
        }
        update();
    });
}

void PinDots::setCount(int count)
{
    if (count == _count) {
        return;
    }
    // Set before the animation starts, because the tick handler reads _count to pick the targets.
    _count = count;
    setAccessibleName(QStringLiteral("PIN: %1 de 6 dígitos").arg(count));
    // Starting from the fill on screen keeps a dot from jumping when a digit arrives within the
    // 150 ms of the previous one.
    _fillFrom = _fill;
    _animation.stop();
    _animation.start();
}

void PinDots::setErrorBorder(bool error)
{
    if (error != _error) {
        _error = error;
        update();
    }
}

QSize PinDots::sizeHint() const
{
    // 6 * (16 + 2 * 8) = 192 wide; the margins are part of the widget, and paintEvent() uses the
    // same step of 32.
    return {pinLength * (dotSize + 2 * dotMargin), dotSize};
}

void PinDots::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &colors = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = _error ? colors.error : colors.outline;
    for (int i = 0; i < pinLength; ++i) {
        // Inset by 1 because the 2 px pen is centred on the outline: a 14 px ellipse then covers
        // 16 px without being cut at the widget's edge. The second dot starts at 32 + 8 + 1 = 41.
        const QRectF dot(i * (dotSize + 2 * dotMargin) + dotMargin + 1, 1, dotSize - 2, dotSize - 2);
        painter.setPen(QPen(border, 2));
        painter.setBrush(ui::withOpacity(colors.primary, _fill[i]));
        painter.drawEllipse(dot);
    }
}

PinKey::PinKey(const QString &digit, QWidget *parent) : QAbstractButton(parent)
{
    clickOnEnter(*this);
    setText(digit);
    setAccessibleName(digit);
    // Tab reaches the key but a mouse click does not focus it, so the pad keeps receiving typed
    // digits.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(keySize);
}

// The erase key has no text; _erase makes paintEvent() draw the glyph, and the accessible name
// replaces the empty one set by the constructor.
PinKey *PinKey::eraseKey(QWidget *parent)
{
    auto *key = new PinKey({}, parent);
    key->_erase = true;
    key->setAccessibleName(QStringLiteral("Apagar"));
    key->setToolTip(QStringLiteral("Apagar"));
    return key;
}

QSize PinKey::sizeHint() const
{
    return keySize;
}

bool PinKey::event(QEvent *event)
{
    // Colours are looked up while painting, so a repaint is enough to follow a new theme or
    // enabled state.
    if (isThemeChange(event) || event->type() == QEvent::EnabledChange) {
        update();
    }
    return QAbstractButton::event(event);
}

void PinKey::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &colors = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Capped at half the height so that the corners never overlap; a key 68 high has a 66 px box
    // and gets the full 20.
    const qreal radius = std::min(box.height() / 2.0, 20.0);
    const QPainterPath shape = roundedPath(box, CornerRadii::all(radius));
    const bool enabled = isEnabled();
    QColor content = colors.onSurface;
    // The highest container: above the page and above a dialog's own container alike.
    QColor container = colors.surfaceContainerHighest;
    if (!enabled) {
        content = ui::withOpacity(colors.onSurface, 0.38);
        container = ui::withOpacity(colors.onSurface, 0.06);
    }
    painter.fillPath(shape, container);
    if (enabled) {
        paintStateLayer(painter, shape, colors.onSurface, underMouse(), isDown(), false);
    }
    if (_erase) {
        paintGlyph(painter, box, backspaceGlyph, content, 26);
    } else {
        painter.setPen(content);
        painter.setFont(ui::styled(theme.text.headlineSmall, 500, 28));
        painter.drawText(box, Qt::AlignCenter, text());
    }
    if (hasFocus() && showsFocusRing(this)) {
        paintFocusRing(painter, box, radius, colors.primary);
    }
}

PinPad::PinPad(PinCompletion onCompleted, QWidget *parent)
    : QWidget(parent),
      _onCompleted(std::move(onCompleted)),
      _dots(new PinDots),
      _messageLine(new QStackedWidget),
      _message(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::error)),
      _spinner(new ProgressIndicator(ProgressIndicator::Shape::circular))
{
    setObjectName(QStringLiteral("pinPad"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Teclado do PIN"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setObjectName(QStringLiteral("pinMessage"));
    // Marked once here; refresh() does the announcing when a new text arrives.
    markAsAlertLine(_message);
    _spinner->setDiameter(24);
    // The stack stretches its page to its own size, so the spinner needs a box whose layout keeps
    // it centred at 24 px.
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    // Page 0 is the message and page 1 the spinner; refresh() selects them by these numbers.
    _messageLine->addWidget(_message);
    _messageLine->addWidget(spinnerBox);
    // A fixed height keeps the keypad from moving when a message or the spinner appears.
    _messageLine->setFixedHeight(messageLineHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_dots, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(_messageLine);
    column->addWidget(buildKeypad(), 0, Qt::AlignHCenter);

    // A second attempt, 400 ms after construction, for when the focus asked for in showEvent() was
    // not kept. It fires once and leaves a hidden pad alone.
    _focusRetry.setSingleShot(true);
    _focusRetry.setInterval(400);
    connect(&_focusRetry, &QTimer::timeout, this, [this] {
        if (!hasFocus() && isVisible()) {
            takeFocus();
        }
    });
    _focusRetry.start();
    // Comes last because it touches the dots, the message and the keys that buildKeypad() has put
    // in _keys.
    refresh();
}

PinPad::~PinPad()
{
    crypto::wipe(_digits);
}

QWidget *PinPad::buildKeypad()
{
    auto *keypad = new QWidget;
    keypad->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(keySpacing);
    // The index counts cells row by row: the key 5 has index 4 and lands in row 1, column 1.
    // Registering the key in _keys is what lets refresh() disable it.
    const auto place = [this, grid](PinKey *key, int index) {
        grid->addWidget(key, index / 3, index % 3);
        _keys.append(key);
        // Connected after the digit or erase handler, so it runs second. It returns the focus when
        // a key was reached with Tab and pressed.
        connect(key, &QAbstractButton::clicked, this, [this] {
            if (!hasFocus()) {
                takeFocus();
            }
        });
    };
    for (int digit = 1; digit <= 9; ++digit) {
        auto *key = new PinKey(QString::number(digit));
        connect(key, &QAbstractButton::clicked, this, [this, digit] { add(QChar(u'0' + digit)); });
        place(key, digit - 1);
    }
    auto *zero = new PinKey(QStringLiteral("0"));
    connect(zero, &QAbstractButton::clicked, this, [this] { add(u'0'); });
    // Index 10 is the middle of the last row and 11 its right end; cell 9 stays empty.
    place(zero, 10);
    auto *erase = PinKey::eraseKey();
    erase->setObjectName(QStringLiteral("eraseKey"));
    connect(erase, &QAbstractButton::clicked, this, &PinPad::backspace);
    place(erase, 11);
    return keypad;
}

// Digits already typed are kept while input is off.
void PinPad::setInputEnabled(bool enabled)
{
    if (enabled != _inputEnabled) {
        _inputEnabled = enabled;
        refresh();
    }
}

void PinPad::setError(std::optional<QString> error)
{
    // An empty text counts as no error; otherwise the dots would get the error border with no
    // message below them.
    if (error && error->isEmpty()) {
        error.reset();
    }
    // An equal error changes nothing and is not announced again. Typing does not clear the error;
    // it stays until the caller passes none.
    if (error != _error) {
        _error = std::move(error);
        refresh();
    }
}

void PinPad::keyPressEvent(QKeyEvent *event)
{
    // A held key would otherwise fill the PIN by itself. Ignoring the event lets it travel on to
    // the parent.
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    // Accepts only the characters 0 to 9, from the main row or the number pad, not the digits of
    // other scripts. The event is consumed even when add() drops the digit.
    if (text.size() == 1 && text.front() >= u'0' && text.front() <= u'9') {
        add(text.front());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        backspace();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinPad::mousePressEvent(QMouseEvent *event)
{
    takeFocus();
    QWidget::mousePressEvent(event);
}

void PinPad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_focusAsked) {
        _focusAsked = true;
        // Deferred to the next turn of the event loop, after the show has been handled.
        // _focusAsked limits this to the first show, so later ones do not take the focus from
        // another field.
        QTimer::singleShot(0, this, &PinPad::takeFocus);
    }
}

void PinPad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    balanceMessage();
}

void PinPad::balanceMessage()
{
    const int available = _messageLine->width();
    const int width = _message->text().isEmpty() ? available
                                                  : balancedWidth(_message->fontMetrics(), _message->text(), available);
    // Splits the unused width between both sides: 300 available and 220 needed leave margins of
    // 40. Rounding down never makes the label narrower than the measured width.
    const int side = std::max(0, (available - width) / 2);
    _message->setContentsMargins(side, 0, side, 0);
}

void PinPad::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void PinPad::add(QChar digit)
{
    if (!isActive() || _digits.size() >= pinLength) {
        return;
    }
    _digits.append(digit);
    if (_digits.size() == pinLength) {
        // Set before refresh() and the signal, so that the keys are disabled, the spinner shows
        // and listeners already see isBusy().
        _busy = true;
    }
    refresh();
    emit digitsChanged();
    // isActive() required _busy to be false on entry, so true here means that this digit completed
    // the PIN.
    if (_busy) {
        // The handler gets its own copy, so the pad can wipe its digits whatever the handler keeps.
        ui::startDetached(complete(QString(_digits.constData(), _digits.size())), "PinPad");
    }
}

void PinPad::backspace()
{
    if (!isActive() || _digits.isEmpty()) {
        return;
    }
    _digits[_digits.size() - 1] = QChar(u'\0');  // the dropped digit stays in the buffer otherwise
    _digits.chop(1);
    refresh();
    emit digitsChanged();
}

QCoro::Task<void> PinPad::complete(QString pin)
{
    // The pad may be destroyed while the handler runs, so after the wait it is reached only
    // through this guarded pointer.
    const QPointer<PinPad> self(this);
    // A copy in the coroutine's frame, because the handler's captures must outlive the pad if the
    // pad goes first.
    const PinCompletion handler = _onCompleted;
    std::exception_ptr failure;
    try {
        if (handler) {
            co_await handler(std::move(pin));
        }
    } catch (...) {
        // Kept for later so that success and failure share the clean-up below; the exception then
        // goes on to whoever runs the task.
        failure = std::current_exception();
    }
    if (self) {
        self->_busy = false;
        crypto::wipe(self->_digits);
        self->refresh();
        emit self->digitsChanged();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void PinPad::refresh()
{
    _dots->setCount(static_cast<int>(_digits.size()));
    _dots->setErrorBorder(_error.has_value());
    const QString message = _error.value_or(QString());
    // Compared before setText() replaces the old text, so a refresh caused by a digit does not
    // repeat the announcement.
    const bool announce = !message.isEmpty() && message != _message->text();
    _message->setText(message);
    if (announce) {
        announceAlert(_message);
    }
    // Needs the new text, since the margins depend on how it wraps.
    balanceMessage();
    _messageLine->setCurrentIndex(_busy ? 1 : 0);
    const bool active = isActive();
    for (PinKey *key : std::as_const(_keys)) {
        key->setEnabled(active);
    }
}

}  // namespace vorlek::ui
