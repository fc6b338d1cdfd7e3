#include "shared/ui/form_panel.h"

#include "shared/ui/accessibility.h"
#include "shared/ui/button.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/text_field.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vorlek::ui {

namespace {

// Runs the form's flow and lowers the busy flag after it, failed or not, while the form exists.
QCoro::Task<void> runSubmit(FlowGuard guard, FlowMaker submit, QPointer<FormPanel> form)
{
    try {
        co_await submit(guard);
    } catch (...) {
        if (form != nullptr) {
            form->setBusy(false);
        }
        throw;
    }
    if (form != nullptr) {
        form->setBusy(false);
    }
}

}  // namespace

FormPanel::FormPanel(const QString &title, const QString &submitLabel, QWidget *parent)
    : QWidget(parent),
      _title(new Label(title, &ui::TextTheme::headlineSmall)),
      _fields(new QVBoxLayout),
      _formError(new Label({}, &ui::TextTheme::bodyMedium, &ui::ColorScheme::error)),
      _submit(new Button(submitLabel, Button::Variant::filled))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    _title->setWordWrap(true);
    column->addWidget(_title);
    _fields->setSpacing(12);
    column->addLayout(_fields);
    _formError->setObjectName(QStringLiteral("formError"));
    markAsAlertLine(_formError);
    _formError->setWordWrap(true);
    _formError->hide();
    column->addWidget(_formError);
    _submit->setObjectName(QStringLiteral("submitButton"));
    column->addWidget(_submit);
    connect(_submit, &QAbstractButton::clicked, this, &FormPanel::submit);
}

void FormPanel::setTitle(const QString &title)
{
    _title->setText(title);
}

void FormPanel::setSubmitLabel(const QString &label)
{
    _submit->setText(label);
}

void FormPanel::addFieldWidget(QWidget *field)
{
    _fields->addWidget(field);
    if (auto *text = qobject_cast<TextField *>(field)) {
        connect(text, &TextField::returnPressed, this, &FormPanel::submit);
    }
}

void FormPanel::setSubmit(FlowMaker submit)
{
    _submitFlow = std::move(submit);
}

void FormPanel::submit()
{
    if (_busy || isDone() || !_submitFlow) {
        return;
    }
    setFormError({});
    // Raised before the flow starts, so everything up to its first await already sees it.
    setBusy(true);
    const QPointer<FormPanel> self(this);
    FlowMaker flow = _submitFlow;
    runGuarded(
        this, [flow, self](const FlowGuard &guard) { return runSubmit(guard, flow, self); },
        [self](const QString &text) {
            if (self != nullptr) {
                self->setFormError(text);
            }
        });
}

void FormPanel::setBusy(bool busy)
{
    // A form on its way out stays busy: its button must not come back for a second store.
    const bool next = busy || isDone();
    if (next == _busy) {
        return;
    }
    _busy = next;
    _submit->setEnabled(!next);
    emit busyChanged(next);
}

void FormPanel::markDone()
{
    _done = true;
    setBusy(true);
}

bool FormPanel::isDone() const
{
    if (_done) {
        return true;
    }
    for (const QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto *overlay = qobject_cast<const ModalOverlay *>(w)) {
            return overlay->isFinished();
        }
    }
    return false;
}

void FormPanel::setFieldError(QWidget *field, const QString &text)
{
    if (auto *textField = qobject_cast<TextField *>(field)) {
        textField->setErrorText(text);
    } else if (auto *dropDown = qobject_cast<DropDown *>(field)) {
        dropDown->setErrorText(text);
    }
}

void FormPanel::setFormError(const QString &text)
{
    const bool announce = !text.isEmpty() && text != _formError->text();
    _formError->setText(text);
    _formError->setVisible(!text.isEmpty());
    if (announce) {
        announceAlert(_formError);
    }
    if (!text.isEmpty()) {
        // Once the surface has taken the longer form: where the window cannot hold it all, the
        // message must not stay below the fold.
        QTimer::singleShot(0, this, &FormPanel::revealFormError);
    }
}

void FormPanel::revealFormError()
{
    QScrollArea *scroll = nullptr;
    for (QWidget *w = parentWidget(); w != nullptr && scroll == nullptr; w = w->parentWidget()) {
        scroll = qobject_cast<QScrollArea *>(w);
    }
    if (scroll == nullptr || _formError->isHidden()) {
        return;
    }
    // The area hears of its content's new height only at a later turn; it must measure now.
    QEvent contentChanged(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &contentChanged);
    layout()->activate();
    // The button with the form's own margin below it, then the message above it, which wins
    // where the two do not fit together.
    scroll->ensureWidgetVisible(_submit, 0, layout()->contentsMargins().bottom());
    scroll->ensureWidgetVisible(_formError, 0, 0);
}

QString FormPanel::formError() const
{
    return _formError->text();
}

void FormPanel::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took (a label, the form's background) submits too; a held key only once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorlek::ui
