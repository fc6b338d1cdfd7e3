/*
 * Turns amounts held as signed 64-bit cents into Brazilian money text and reads such text back.
 * Writing works on an unsigned magnitude and adds the sign last. Reading looks at digits alone, so
 * the field formatter can chain the two and re-read its own output after each edit.
 */
#include "core/money.h"

#include <utility>

namespace vorlek {

namespace {

constexpr qsizetype maxAmountDigits = 13;

// Whole reais with "." between groups of three digits, as pt_BR's "#,##0" writes them.
QString groupedThousands(quint64 whole)
{
    const QString digits = QString::number(whole);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups align from the right: in 1234 only i = 1
        // leaves three, giving 1.234.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += QLatin1Char('.');
        }
        grouped += digits.at(i);
    }
    return grouped;
}

// |cents| without overflow: the magnitude of INT64_MIN does not fit in qint64.
quint64 magnitudeOf(qint64 cents)
{
    // Unsigned subtraction wraps modulo 2^64, so INT64_MIN gives 9223372036854775808.
    return cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
}

}  // namespace

QString formatCents(qint64 cents, CentsFormat format)
{
    const quint64 magnitude = magnitudeOf(cents);
    QString text = groupedThousands(magnitude / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    if (format.withSymbol) {
        text.prepend(QStringLiteral("R$\u00A0"));
    }
    if (cents < 0) {
        text.prepend(QLatin1Char('-'));
    } else if (format.showPlusSign && cents > 0) {
        text.prepend(QLatin1Char('+'));
    }
    return text;
}

qint64 parseCents(QStringView text)
{
    qint64 cents = 0;
    qsizetype digits = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            continue;
        }
        cents = cents * 10 + (c.unicode() - '0');
        // Leading zeros use up places too.
        if (++digits == maxAmountDigits) {
            break;
        }
    }
    return cents;
}

CentsFieldEdit CentsInputFormatter::format(QStringView newText) const
{
    QString shown = formatCents(parseCents(newText), {.withSymbol = false});
    // Measured before the move on the next line takes the text away.
    const qsizetype caret = shown.size();
    return {std::move(shown), caret};
}

}  // namespace vorlek
