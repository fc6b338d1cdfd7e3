/*
 * Builds a multi-line field out of a plain text editor, a box painted behind it and a row for
 * error and counter. Every change of the text, typed or set, runs through one handler that cuts,
 * sizes, refreshes and then reports it. The stored error decides the label's colour, the box and
 * the line together, so a change to it must refresh all three.
 */
#include "shared/ui/text_area.h"

#include "shared/ui/accessibility.h"
#include "shared/ui/filled_field.h"
#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace vorlek::ui {

TextArea::TextArea(const QString &label, int minimumLines, int maximumLines, QWidget *parent)
    : QWidget(parent),
      _label(new Label(label, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant)),
      _edit(new QPlainTextEdit),
      _line(new Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant)),
      _counter(new Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant)),
      _field(new QWidget),
      _minimumLines(std::max(1, minimumLines)),
      _maximumLines(std::max(minimumLines, maximumLines))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *field = new QVBoxLayout(_field);
    field->setContentsMargins(16, 8, 12, 8);
    field->setSpacing(2);
    field->addWidget(_label);
    field->addWidget(_edit);
    outer->addWidget(_field);
    outer->addLayout(filled_field::lineRow(_line, _counter));

    _label->setVisible(!label.isEmpty());
    _line->setWordWrap(true);
    markAsAlertLine(_line);
    _edit->setAccessibleName(label);
    _edit->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of typing a tab character.
    _edit->setTabChangesFocus(true);
    _edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _edit->document()->setDocumentMargin(0);
    _edit->installEventFilter(this);
    setFocusProxy(_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Cutting comes first so that the height, the counter and the listeners all see the text
    // within its limit.
    connect(_edit, &QPlainTextEdit::textChanged, this, [this] {
        enforceLimit();
        fitHeight();
        refreshLine();
        emit textChanged(text());
    });
    applyTheme();
    fitHeight();
    refreshLine();
}

QString TextArea::text() const
{
    return _edit->toPlainText();
}

void TextArea::setText(const QString &text)
{
    _edit->setPlainText(text);
}

void TextArea::setMaxLength(int maxLength, bool showCounter)
{
    _maxLength = maxLength;
    _showCounter = showCounter;
    enforceLimit();
    refreshLine();
}

void TextArea::setErrorText(const QString &error)
{
    // Compared before the stored error is overwritten: setting the same error again is not
    // announced twice, and clearing it is silent.
    const bool announce = !error.isEmpty() && error != _error;
    _error = error;
    _edit->setAccessibleDescription(error);
    refreshLine();
    // Waits until the line holds the new text, which refreshLine has just put there.
    if (announce) {
        announceError(_edit, _line);
    }
    applyTheme();
    update();
}

void TextArea::enforceLimit()
{
    const QString current = text();
    // A negative limit means none. The size counts UTF-16 units, so an emoji outside the basic
    // plane takes two.
    if (_maxLength < 0 || current.size() <= _maxLength) {
        return;
    }
    // Without the blocker, replacing the text would enter the textChanged handler again from
    // within itself.
    const QSignalBlocker blocker(_edit);
    _edit->setPlainText(current.left(_maxLength));
    // Replacing the whole text sends the cursor to the start; typing past the limit should leave
    // it at the end.
    _edit->moveCursor(QTextCursor::End);
}

void TextArea::fitHeight()
{
    const QFontMetrics metrics(_edit->font());
    int lines = 0;
    for (QTextBlock block = _edit->document()->begin(); block.isValid(); block = block.next()) {
        // A block is a paragraph and may wrap to several lines; one not laid out yet counts as
        // one. With limits of 1 and 3, paragraphs of 2, 1 and 2 lines add up to 5 and are clamped
        // to 3, which at a spacing of 20 gives a height of 64.
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, _minimumLines, _maximumLines);
    _edit->setFixedHeight(lines * metrics.lineSpacing() + 4);
    // Below the most lines the editor grows instead, so a scroll bar is allowed only once the
    // limit is reached.
    _edit->setVerticalScrollBarPolicy(lines >= _maximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextArea::refreshLine()
{
    _line->setText(_error);
    _line->setColorRole(&ui::ColorScheme::error);
    _counter->setVisible(_showCounter);
    if (_showCounter) {
        _counter->setText(filled_field::counterText(text().size(), _maxLength));
    }
    _line->setVisible(!_error.isEmpty() || _showCounter);
}

void TextArea::applyTheme()
{
    filled_field::styleEditor(_edit, themeOf(this));
    // Lets the box painted by the parent show through behind the text.
    _edit->viewport()->setAutoFillBackground(false);
    _label->setColorRole(filled_field::labelRole(!_error.isEmpty(), _edit->hasFocus()));
}

void TextArea::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    filled_field::paintBox(painter, theme, QRectF(_field->geometry()).adjusted(1, 1, -1, -1),
                           ui::withOpacity(theme.colors.surfaceContainerHighest, 0.5), _edit->hasFocus(),
                           !_error.isEmpty());
}

bool TextArea::eventFilter(QObject *watched, QEvent *event)
{
    // The focus belongs to the inner editor, so this widget must watch it there to recolour the
    // label and the box.
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        applyTheme();
        update();
    }
    if (watched == _edit && event->type() == QEvent::Resize) {
        fitHeight();
    }
    return QWidget::eventFilter(watched, event);
}

bool TextArea::event(QEvent *event)
{
    if (asksForTheme(event)) {
        applyTheme();
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
