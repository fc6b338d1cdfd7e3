#include "shared/ui/cents_field.h"

#include "core/money.h"

#include <QLineEdit>

#include <cstdlib>
#include <limits>

namespace vorlek::ui {

void bindCentsInput(TextField &field)
{
    QLineEdit *edit = field.lineEdit();
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // textEdited fires only for the user's typing, so the formatted text set back does not loop.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &typed) {
        const CentsFieldEdit formatted = CentsInputFormatter().format(typed);
        edit->setText(formatted.text);
        edit->setCursorPosition(static_cast<int>(formatted.caret));
    });
}

CentsField::CentsField(const QString &label, QWidget *parent) : TextField(label, parent)
{
    setPrefix(QStringLiteral("R$ "));
    setAccessibleLabel(QStringLiteral("Valor"));
    bindCentsInput(*this);
    setCents(0);
    // Connected after the formatter, so the value read is the formatted one.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit centsEdited(cents()); });
}

qint64 CentsField::cents() const
{
    return parseCents(text());
}

void CentsField::setCents(qint64 cents)
{
    // The magnitude only: the field has no sign of its own.
    const qint64 magnitude = cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                          : std::llabs(cents);
    setText(formatCents(magnitude, CentsFormat{.withSymbol = false}));
}

}  // namespace vorlek::ui
