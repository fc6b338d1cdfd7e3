#include "shared/ui/text_field.h"

#include "shared/ui/accessibility.h"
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

constexpr int fieldHeight = 56;

}  // namespace

TextField::TextField(const QString &label, QWidget *parent)
    : QWidget(parent),
      _label(new Label(label, &app::TextTheme::bodySmall, &app::ColorScheme::onSurfaceVariant)),
      _prefix(new Label({}, &app::TextTheme::bodyLarge, &app::ColorScheme::onSurfaceVariant)),
      _edit(new QLineEdit),
      _suffix(new Label({}, &app::TextTheme::bodyLarge, &app::ColorScheme::onSurfaceVariant)),
      _line(new Label({}, &app::TextTheme::bodySmall, &app::ColorScheme::onSurfaceVariant)),
      _counter(new Label({}, &app::TextTheme::bodySmall, &app::ColorScheme::onSurfaceVariant))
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
    row->addWidget(_edit, 1);
    row->addWidget(_suffix);
    field->addLayout(row);
    auto *fieldBox = new QWidget;
    fieldBox->setLayout(field);
    fieldBox->setFixedHeight(fieldHeight);
    fieldBox->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    outer->addWidget(fieldBox);

    auto *lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(16, 0, 16, 0);
    lineRow->addWidget(_line, 1);
    lineRow->addWidget(_counter);
    outer->addLayout(lineRow);

    _label->setVisible(!label.isEmpty());
    _prefix->hide();
    _suffix->hide();
    _line->setWordWrap(true);
    markAsAlertLine(_line);
    _counter->hide();
    _edit->setFrame(false);
    _edit->installEventFilter(this);
    setFocusProxy(_edit);
    refreshAccessibleName();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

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
    const bool announce = !error.isEmpty() && error != _error;
    _error = error;
    refreshLine();
    if (announce) {
        announceError(_edit, _line);
    }
    applyTheme();
    update();
}

void TextField::setMaxLength(int maxLength, bool showCounter)
{
    _edit->setMaxLength(maxLength);
    _showCounter = showCounter;
    refreshLine();
}

void TextField::refreshLine()
{
    const QString shown = _error.isEmpty() ? _helper : _error;
    _line->setText(shown);
    setAlertLineShowsHelp(_line, _error.isEmpty());
    _edit->setAccessibleDescription(shown);
    _line->setColorRole(_error.isEmpty() ? &app::ColorScheme::onSurfaceVariant : &app::ColorScheme::error);
    _counter->setVisible(_showCounter);
    if (_showCounter) {
        _counter->setText(QStringLiteral("%1/%2").arg(_edit->text().size()).arg(_edit->maxLength()));
    }
    _line->setVisible(!shown.isEmpty() || _showCounter);
}

void TextField::applyTheme()
{
    const app::Theme &theme = themeOf(this);
    _edit->setFont(theme.text.bodyLarge);
    QPalette p = _edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, theme.colors.onSurface);
    p.setColor(QPalette::PlaceholderText, theme.colors.onSurfaceVariant);
    p.setColor(QPalette::Highlight, theme.colors.primary);
    p.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
    _edit->setPalette(p);
    ColorRole labelRole = &app::ColorScheme::onSurfaceVariant;
    if (hasError()) {
        labelRole = &app::ColorScheme::error;
    } else if (_edit->hasFocus()) {
        labelRole = &app::ColorScheme::primary;
    }
    _label->setColorRole(labelRole);
}

QRect TextField::fieldRect() const
{
    return {0, 0, width(), fieldHeight};
}

void TextField::paintEvent(QPaintEvent *)
{
    const app::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.inputRadius;
    const QRectF box = QRectF(fieldRect()).adjusted(1, 1, -1, -1);
    QColor fill = app::withOpacity(theme.colors.surfaceContainerHighest, 0.5);
    if (!isEnabled()) {
        fill = app::withOpacity(theme.colors.onSurface, 0.04);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (_edit->hasFocus()) {
        painter.setPen(QPen(hasError() ? theme.colors.error : theme.colors.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    } else if (hasError()) {
        painter.setPen(QPen(theme.colors.error, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
    }
}

void TextField::mousePressEvent(QMouseEvent *event)
{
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
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
