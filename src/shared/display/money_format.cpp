#include "shared/display/money_format.h"

#include <cstdlib>

namespace vorlek::ui {

QString hiddenMoneyText()
{
    return QStringLiteral("R$\u00A0\u2022\u2022\u2022\u2022");
}

// Stands in for the core money formatter until it lands; the one place to swap it in.
QString moneyText(qint64 cents, bool sign)
{
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) {
        whole.insert(at, QLatin1Char('.'));
    }
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    QString prefix;
    if (cents < 0) {
        prefix = QStringLiteral("-");
    } else if (sign && cents > 0) {
        prefix = QStringLiteral("+");
    }
    return prefix + QStringLiteral("R$\u00A0") + whole + QLatin1Char(',') + fraction;
}

}  // namespace vorlek::ui
