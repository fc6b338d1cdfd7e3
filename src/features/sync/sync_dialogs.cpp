#include "features/sync/sync_dialogs.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "shared/ui/progress.h"
#include "shared/ui/text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>

namespace vorlek::features {

namespace {

constexpr int newPasswordMinimum = 6;

ui::TextField *passwordField(const QString &label, QWidget *parent)
{
    auto *field = new ui::TextField(label, parent);
    field->lineEdit()->setEchoMode(QLineEdit::Password);
    return field;
}

QWidget *passwordForm(const PasswordPrompt &prompt, bool isNew, const ui::FormCloser<QString> &close)
{
    auto *form = new ui::FormPanel(prompt.title, QStringLiteral("Continuar"));
    auto *message = new ui::Label(prompt.message, &app::TextTheme::bodyMedium, &app::ColorScheme::onSurfaceVariant, form);
    message->setWordWrap(true);
    form->addFieldWidget(message);
    auto *first = form->addField(passwordField(QStringLiteral("Senha"), form));
    ui::TextField *second = isNew ? form->addField(passwordField(QStringLiteral("Repita a senha"), form)) : nullptr;
    if (!prompt.error.isEmpty()) {
        first->setErrorText(prompt.error);
    }
    form->setSubmit([first, second, isNew, close](ui::FlowGuard) -> QCoro::Task<void> {
        const QString typed = first->text();
        if (isNew && typed.size() < newPasswordMinimum) {
            first->setErrorText(QStringLiteral("Use pelo menos 6 caracteres."));
        } else if (isNew && second->text() != typed) {
            second->setErrorText(QStringLiteral("As senhas não conferem."));
        } else if (!isNew && typed.isEmpty()) {
            first->setErrorText(QStringLiteral("Digite a senha do backup."));
        } else {
            close(typed);
        }
        co_return;
    });
    QTimer::singleShot(0, first, [first] { first->lineEdit()->setFocus(Qt::OtherFocusReason); });
    return form;
}

QCoro::Task<std::optional<QString>> askPassword(QWidget *context, PasswordPrompt prompt, bool isNew)
{
    co_return co_await ui::showAdaptiveForm<QString>(
        context, [prompt, isNew](ui::FormCloser<QString> close) { return passwordForm(prompt, isNew, close); });
}

QWidget *progressContent(const QString &text)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    row->addWidget(new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular, content));
    auto *label = new ui::Label(text, &app::TextTheme::bodyLarge, &app::ColorScheme::onSurface, content);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return content;
}

QCoro::Task<void> runWithProgress(QWidget *context, QString text, ProgressAction action)
{
    const QPointer<ui::ModalOverlay> overlay = ui::openAdaptiveSurface(context, progressContent(text));
    overlay->setDismissible(false);
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (overlay != nullptr && !overlay->isFinished()) {
        overlay->finish(true);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace

SyncDialogs windowSyncDialogs()
{
    return SyncDialogs{
        [](QWidget *context, PasswordPrompt prompt) { return askPassword(context, std::move(prompt), false); },
        [](QWidget *context, PasswordPrompt prompt) { return askPassword(context, std::move(prompt), true); },
        [](QWidget *context, QString text, ProgressAction action) {
            return runWithProgress(context, std::move(text), std::move(action));
        },
    };
}

}  // namespace vorlek::features
