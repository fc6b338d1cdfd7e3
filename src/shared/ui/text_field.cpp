/*
 * Builds a single-line field from a line edit with labels around it, over a box that the widget
 * paints itself. Setters store or pass on their value and then call a refresh method, which
 * derives what is shown from the whole state rather than from the one change. Focus changes of the
 * inner editor and theme events restyle the editor and label, and the box reads the theme each
 * time it is painted.
 */
#include "shared/ui/text_field.h"

#include "shared/ui/accessibility.h"
#include "shared/ui/filled_field.h"
#include "shared/ui/label.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

// Used both for the laid-out box and for the painted one, which must agree or the text would sit
// off its background.
constexpr int fieldHeight = 56;

}  // namespace

TextField::TextField(const QString &label, QWidget *parent)
    : QWidget(parent),
      _label(new Label(label, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant)),
      _prefix(new Label({}, &ui::TextTheme::bodyLarge, &ui::ColorScheme::onSurfaceVariant)),
      _edit(new QLineEdit),
      _suffix(new Label({}, &ui::TextTheme::bodyLarge, &ui::ColorScheme::onSurfaceVariant)),
      _line(new Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant)),
      _counter(new Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    auto *field = new QVBoxLayout;
    field->setContentsMargins(16, 8, 16, 6);
    field->setSpacing(0);
    field->addWidget(_label);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(_prefix);
    // The stretch gives the editor all the spare width, while the prefix and suffix keep to their
    // own.
    row->addWidget(_edit, 1);
    row->addWidget(_suffix);
    field->addLayout(row);
    auto *fieldBox = new QWidget;
    fieldBox->setLayout(field);
    fieldBox->setFixedHeight(fieldHeight);
    fieldBox->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    outer->addWidget(fieldBox);

    outer->addLayout(filled_field::lineRow(_line, _counter));

    _label->setVisible(!label.isEmpty());
    _prefix->hide();
    _suffix->hide();
    _line->setWordWrap(true);
    markAsAlertLine(_line);
    _counter->hide();
    // The field's own box replaces the editor's frame.
    _edit->setFrame(false);
    _edit->installEventFilter(this);
    // Focus asked of the field lands in the editor, which also makes the field a compound for the
    // tab order.
    setFocusProxy(_edit);
    refreshAccessibleName();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The counter is refreshed before listeners run. The line edit emits this for setText as well
    // as for typing.
    connect(_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        refreshLine();
        emit textChanged(text);
    });
    connect(_edit, &QLineEdit::returnPressed, this, &TextField::returnPressed);
    applyTheme();
    refreshLine();
}

QString TextField::text() const
{
    return _edit->text();
}

void TextField::setText(const QString &text)
{
    _edit->setText(text);
}

void TextField::setLabel(const QString &label)
{
    _label->setText(label);
    _label->setVisible(!label.isEmpty());
    refreshAccessibleName();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    _edit->setPlaceholderText(placeholder);
    refreshAccessibleName();
}

void TextField::setAccessibleLabel(const QString &name)
{
    _accessibleLabel = name;
    refreshAccessibleName();
}

// Must run after a change to any of its three sources, as the setters for label, placeholder and
// given name do. With no label, a given name "Amount" and a placeholder "0", the name is "Amount".
void TextField::refreshAccessibleName()
{
    // The field speaks under its label; a field without one, under the name given for it, else
    // under its placeholder.
    QString name = _label->text();
    if (name.isEmpty()) {
        name = !_accessibleLabel.isEmpty() ? _accessibleLabel : _edit->placeholderText();
    }
    _edit->setAccessibleName(name);
}

void TextField::setPrefix(const QString &prefix)
{
    _prefix->setText(prefix);
    // Hidden when empty, so that the row keeps neither width nor spacing for it.
    _prefix->setVisible(!prefix.isEmpty());
}

void TextField::setSuffix(const QString &suffix)
{
    _suffix->setText(suffix);
    _suffix->setVisible(!suffix.isEmpty());
}

void TextField::setHelperText(const QString &helper)
{
    _helper = helper;
    refreshLine();
}

void TextField::setErrorText(const QString &error)
{
    // Decided against the old error, before it is replaced, so only a new, non-empty text is
    // spoken.
    const bool announce = !error.isEmpty() && error != _error;
    _error = error;
    refreshLine();
    if (announce) {
        announceError(_edit, _line);
    }
    // The label's colour depends on the error, and the update below repaints the box for the same
    // reason.
    applyTheme();
    update();
}

void TextField::setMaxLength(int maxLength, bool showCounter)
{
    // The line edit enforces the limit itself and cuts a text that is already too long, so no
    // cutting is done here.
    _edit->setMaxLength(maxLength);
    _showCounter = showCounter;
    refreshLine();
}

void TextField::refreshLine()
{
    // An error covers the help text without erasing it: once the error is cleared, the stored help
    // returns.
    const QString shown = _error.isEmpty() ? _helper : _error;
    _line->setText(shown);
    setAlertLineShowsHelp(_line, _error.isEmpty());
    // The description follows the visible line, so assistive tools read the same error or help.
    _edit->setAccessibleDescription(shown);
    _line->setColorRole(_error.isEmpty() ? &ui::ColorScheme::onSurfaceVariant : &ui::ColorScheme::error);
    _counter->setVisible(_showCounter);
    if (_showCounter) {
        _counter->setText(filled_field::counterText(_edit->text().size(), _edit->maxLength()));
    }
    // With the counter on, the line stays visible even when it has no text.
    _line->setVisible(!shown.isEmpty() || _showCounter);
}

void TextField::applyTheme()
{
    const ui::Theme &theme = themeOf(this);
    filled_field::styleEditor(_edit, theme);
    // Read back after styleEditor so that the placeholder colour is added to its palette and not
    // lost under it.
    QPalette p = _edit->palette();
    p.setColor(QPalette::PlaceholderText, theme.colors.onSurfaceVariant);
    _edit->setPalette(p);
    _label->setColorRole(filled_field::labelRole(hasError(), _edit->hasFocus()));
}

QRect TextField::fieldRect() const
{
    // Covers only the top of the widget: at a width of 300 it is 300 by 56, and the error line
    // below stays outside the box.
    return {0, 0, width(), fieldHeight};
}

void TextField::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = isEnabled() ? ui::withOpacity(theme.colors.surfaceContainerHighest, 0.5)
                                    : ui::withOpacity(theme.colors.onSurface, 0.04);
    filled_field::paintBox(painter, theme, QRectF(fieldRect()).adjusted(1, 1, -1, -1), fill, _edit->hasFocus(),
                           hasError());
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    // A press on the label or the padding is not taken by the editor, so the focus is handed to it
    // here.
    _edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        applyTheme();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

bool TextField::event(QEvent *event)
{
    // A field built outside any host was styled with the default theme; being given a parent or
    // shown brings it here to pick up the right one.
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
