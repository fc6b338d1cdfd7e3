#include "features/onboarding/pin_entry.h"

#include "app/detached_task.h"
#include "shared/ui/text_field.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

QCoro::Task<void> enterAndClear(PinEntered onEntered, QString pin, QPointer<QLineEdit> edit)
{
    co_await onEntered(std::move(pin));
    if (edit != nullptr) {
        edit->clear();
    }
}

}  // namespace

// Stands in for the shared PIN pad until it is merged.
QWidget *createPinEntry(PinEntered onEntered, const std::optional<QString> &error, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pinEntry"));
    box->setMinimumWidth(280);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *field = new ui::TextField(QString(), box);
    field->setErrorText(error.value_or(QString()));
    QLineEdit *edit = field->lineEdit();
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(6);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), edit));
    box->setFocusProxy(edit);
    column->addWidget(field);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, onEntered](const QString &text) {
        if (text.size() == 6) {
            app::startDetached(enterAndClear(onEntered, text, edit), "pin entry");
        }
    });
    return box;
}

}  // namespace vorlek::features
