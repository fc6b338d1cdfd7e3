/*
 * Checks the conversions between cents in a 64-bit integer and Brazilian money text, in both
 * directions. Formatting covers sign, symbol and grouping up to the ends of the integer range.
 * Parsing keeps digits only, and the input field formatter turns whatever was typed back into a
 * full amount.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorlek {
namespace {

// The blank after "R$" is the no-break space U+00A0.
const QString nbsp = QStringLiteral("\u00A0");

struct FormatCase {
    qint64 cents;
    CentsFormat format;
    QString expected;
};

TEST(FormatCents, WritesThePtBrMoneyText)
{
    // The sign goes before the symbol, and zero gets no plus even when one is asked for. The
    // minimum is listed because its magnitude is one more than the largest qint64, so plain
    // negation would overflow.
    const FormatCase cases[] = {
        {0, {}, "R$" + nbsp + "0,00"},
        {5, {}, "R$" + nbsp + "0,05"},
        {99, {}, "R$" + nbsp + "0,99"},
        {100, {}, "R$" + nbsp + "1,00"},
        {123456, {}, "R$" + nbsp + "1.234,56"},
        {-123456, {}, "-R$" + nbsp + "1.234,56"},
        {123456, {.showPlusSign = true}, "+R$" + nbsp + "1.234,56"},
        {-123456, {.showPlusSign = true}, "-R$" + nbsp + "1.234,56"},
        {0, {.showPlusSign = true}, "R$" + nbsp + "0,00"},
        {100000000, {.withSymbol = false}, "1.000.000,00"},
        {99999, {.withSymbol = false}, "999,99"},
        {-7, {.withSymbol = false}, "-0,07"},
        {0, {.withSymbol = false}, "0,00"},
        {std::numeric_limits<qint64>::max(), {.withSymbol = false}, "92.233.720.368.547.758,07"},
        {std::numeric_limits<qint64>::min(), {}, "-R$" + nbsp + "92.233.720.368.547.758,08"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatCents(c.cents, c.format), c.expected) << c.cents;
    }
}

TEST(ParseCents, ReadsOnlyTheFirstThirteenAsciiDigits)
{
    // Signs and separators are dropped, so -5 reads as 5. Thirteen digits stay far below the
    // 64-bit limit.
    const std::pair<QString, qint64> cases[] = {
        {"R$" + nbsp + "1.234,56", 123456},
        {"R$ 1.234,56", 123456},
        {"-5", 5},
        {"", 0},
        {"abc", 0},
        {"00012", 12},
        {"12345678901234567890", 1234567890123},
        {"9999999999999", 9999999999999},
        {QStringLiteral("١٢٣"), 0},  // Arabic-Indic digits are not ASCII digits
    };
    for (const auto &[text, cents] : cases) {
        EXPECT_EQ(parseCents(text), cents) << text.toStdString();
    }
}

TEST(CentsInputFormatter, FillsFromTheCentEndWithTheCaretAtTheEnd)
{
    const CentsInputFormatter formatter;
    // Digits shift as on a till: 2 typed after 0,01 gives 0,012, whose digits make 12 cents.
    // Deleting the 3 of 1,23 leaves 1,2, again 12 cents. A fourteenth digit is ignored.
    const std::pair<QString, QString> cases[] = {
        {"1", "0,01"},
        {"0,012", "0,12"},
        {"0,123", "1,23"},
        {"1,2", "0,12"},
        {"", "0,00"},
        {"1,23a", "1,23"},
        {"-1,23", "1,23"},
        {"99.999.999.999,999", "99.999.999.999,99"},
    };
    for (const auto &[typed, shown] : cases) {
        const CentsFieldEdit edit = formatter.format(typed);
        EXPECT_EQ(edit.text, shown) << typed.toStdString();
        EXPECT_EQ(edit.caret, shown.size());
    }
}

}  // namespace
}  // namespace vorlek
