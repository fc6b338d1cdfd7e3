#pragma once

#include <QString>
#include <QStringView>

#include <QtGlobal>

#include <limits>

namespace vorlek {

// How `formatCents` writes an amount: "R$", a no-break space, then the amount.
struct CentsFormat {
    bool showPlusSign = false;
    bool withSymbol = true;
};

// Money text of an amount in cents: "R$ 1.234,56", "-R$ 0,07", "+R$ 5,00" (with
// `showPlusSign`), "1.000.000,00" (without symbol). Zero never carries a sign.
QString formatCents(qint64 cents, CentsFormat format = {});

// The largest amount an amount field can hold: 13 digits of cents.
inline constexpr qint64 maximumFieldCents = 9'999'999'999'999;

// Whether an amount, either sign, fits an amount field.
constexpr bool fitsAmountField(qint64 cents)
{
    return cents >= -maximumFieldCents && cents <= maximumFieldCents;
}

// Sums of stored amounts: a file altered from outside can hold any 64-bit value, and a sum must
// not wrap round to a figure of the wrong sign, so it stops at the ends of the range.
constexpr qint64 addCents(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

constexpr qint64 subtractCents(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return difference;
}

// The cents named by the ASCII digits of any text (at most the first 13, so the value fits
// every amount field); no digit gives 0. Never negative: a minus sign is one more non-digit.
qint64 parseCents(QStringView text);

// What an amount field shows after an edit: the formatted text and the caret offset.
struct CentsFieldEdit {
    QString text;
    qsizetype caret = 0;
};

// Keeps an amount field in money form while the user types: the previous value is ignored,
// the new text is read digit by digit from the cent end and the caret goes to the end. Typing
// 1, 2, 3 shows 0,01, 0,12, 1,23; a letter or a fourteenth digit changes nothing.
class CentsInputFormatter {
public:
    CentsFieldEdit format(QStringView newText) const;
};

}  // namespace vorlek
