/*
 * Makes a read-only text field open the calendar dialog. openPicker() starts pickInto(), which
 * waits for the dialog and hands a picked date to takePicked(); the _picking flag stays set for
 * all that time.
 */
#include "shared/ui/date_field.h"

#include "core/dates.h"
#include "shared/ui/guarded_flow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vorlek::ui {

QCoro::Task<void> pickInto(QPointer<DateField> field, DatePickerOptions options)
{
    const std::optional<QDate> picked = co_await pickDate(field, std::move(options));
    // The field can be destroyed while the dialog is open, so the pointer is checked before any
    // member is touched.
    if (field == nullptr) {
        co_return;
    }
    // Cleared on cancel too, or the field would not open again.
    field->_picking = false;
    if (picked.has_value()) {
        field->takePicked(*picked);
    }
}

DateField::DateField(const QString &label, QWidget *parent) : TextField(label, parent)
{
    lineEdit()->setReadOnly(true);
    lineEdit()->setCursor(Qt::PointingHandCursor);
    // Clicks and keys land on the inner line edit, so they have to be caught there.
    lineEdit()->installEventFilter(this);
}

void DateField::setDate(QDate date)
{
    _date = date;
    setText(date.isValid() ? formatDate(date) : QString());
}

void DateField::setPickerOptions(DatePickerOptions options)
{
    _options = std::move(options);
}

void DateField::openPicker()
{
    if (_picking) {
        return;
    }
    _picking = true;
    DatePickerOptions options = _options;
    // The date shown wins over the initial one in the options; working on a copy leaves _options
    // as it was set.
    options.initial = _date.isValid() ? _date : options.initial;
    const QPointer<DateField> self(this);
    runGuarded(this, [self, options](const FlowGuard &) { return pickInto(self, options); }, {});
}

void DateField::takePicked(QDate date)
{
    setDate(date);
    emit dateEdited(date);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            openPicker();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                openPicker();
                return true;
            }
        }
    }
    return TextField::eventFilter(watched, event);
}

}  // namespace vorlek::ui
