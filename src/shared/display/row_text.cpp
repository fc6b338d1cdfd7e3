/*
 * Keeps a line as a list of text and money parts and turns it into a string only in `shown`, so
 * the same row can be painted masked or plain without being rebuilt.
 */
#include "shared/display/row_text.h"

#include "shared/display/money_format.h"

#include <algorithm>

namespace vorlek::ui {

RowText::RowText(QString text)
{
    append(text);
}

RowText &RowText::append(const QString &text)
{
    // Empty text leaves no part behind, so a line made from it still equals a default one and
    // `isEmpty` stays true.
    if (text.isEmpty()) {
        return *this;
    }
    // Runs of text stay one part, so a line built piece by piece equals the same line given whole.
    if (!_parts.isEmpty() && std::holds_alternative<QString>(_parts.back())) {
        std::get<QString>(_parts.back()) += text;
    } else {
        _parts.append(text);
    }
    return *this;
}

RowText &RowText::appendMoney(qint64 cents, bool sign)
{
    // Never merged, so two amounts in a row keep their own cents and sign.
    _parts.append(Money{cents, sign});
    return *this;
}

bool RowText::namesMoney() const
{
    return std::any_of(_parts.cbegin(), _parts.cend(),
                       [](const auto &part) { return std::holds_alternative<Money>(part); });
}

QString RowText::shown(bool valuesHidden) const
{
    QString line;
    for (const auto &part : _parts) {
        if (const auto *text = std::get_if<QString>(&part)) {
            line += *text;
        } else {
            const Money &money = std::get<Money>(part);
            line += valuesHidden ? hiddenMoneyText() : moneyText(money.cents, money.sign);
        }
    }
    return line;
}

}  // namespace vorlek::ui
