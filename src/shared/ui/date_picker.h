#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace vorlek::ui {

struct DatePickerOptions {
    QDate initial = {};
    QDate first = {};
    QDate last = {};
    // The line at the top of the picker, such as what the date is for.
    QString helpText = {};
};

// A month calendar in a dialog; completes with the picked date, or none when dismissed. A start
// date outside the selectable range starts on the nearest selectable day.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options);

}  // namespace vorlek::ui
