/*
 * Gives the two texts an amount can have: a fixed mask that reveals neither its sign nor its
 * length, and the formatted cents.
 */
#include "shared/display/money_format.h"

#include "core/money.h"

namespace vorlek::ui {

QString hiddenMoneyText()
{
    return QStringLiteral("R$\u00A0\u2022\u2022\u2022\u2022");
}

QString moneyText(qint64 cents, bool sign)
{
    return formatCents(cents, CentsFormat{.showPlusSign = sign});
}

}  // namespace vorlek::ui
