#pragma once

#include "shared/ui/date_picker.h"
#include "shared/ui/text_field.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>

namespace vorlek::ui {

// A field that shows a date as "dd/MM/yyyy" and picks a new one in the calendar dialog (a
// click, Enter or Space); it cannot be typed into.
class DateField : public TextField {
    Q_OBJECT

public:
    explicit DateField(const QString &label = {}, QWidget *parent = nullptr);

    QDate date() const { return _date; }
    void setDate(QDate date);
    // The range and help line of the calendar.
    void setPickerOptions(DatePickerOptions options);

    // Opens the calendar; the picked date lands here if the field still exists then.
    void openPicker();

signals:
    // Only for dates the user picked.
    void dateEdited(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend QCoro::Task<void> pickInto(QPointer<DateField> field, DatePickerOptions options);
    void takePicked(QDate date);

    QDate _date;
    DatePickerOptions _options;
    bool _picking = false;
};

}  // namespace vorlek::ui
