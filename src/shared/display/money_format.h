#pragma once

#include <QString>

namespace vorlek::ui {

// "R$", a no-break space and four bullets: what every amount reads while values are hidden.
QString hiddenMoneyText();

// The money text of an amount in cents, with "+" before a positive amount when `sign` is set.
QString moneyText(qint64 cents, bool sign = false);

}  // namespace vorlek::ui
