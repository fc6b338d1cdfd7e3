#pragma once

#include <QStringView>

namespace vorlek {

// How urgent a due date is; computed, never stored.
enum class DueStatus { overdue, today, soon, later };

// Overdue before today, today on today, soon up to and including the seventh calendar day
// after today, later beyond it. Both dates are business dates; only today is parsed.
DueStatus dueStatus(QStringView dueDate, QStringView today);

}  // namespace vorlek
