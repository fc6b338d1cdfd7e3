/*
 * Checks the calendar and cent arithmetic behind card invoices. A purchase date and the card's two
 * days give an invoice key, and that key then gives back the closing and due dates. The month key
 * helpers and the installment split are checked on their own, including the input they refuse with
 * an exception.
 */
#include "domain/installments.h"
#include "domain/invoice_months.h"
#include "domain/month_key.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

// The key names the month in which the invoice is due, not the one in which it closes.
struct InvoiceMonthCase {
    int closingDay, dueDay;
    QString purchase, key;
    QDate closing, due;
};

TEST(InvoiceMonths, FollowTheCardsClosingAndDueDays)
{
    // A purchase on the closing day already belongs to the next invoice: with 25/5, 03-24 gives
    // 2024-04 but 03-25 gives 2024-05. When the due day is not after the closing day, the due date
    // falls in the month after closing. Days past the month's end shrink to its last day, so
    // closing day 31 means 02-29 in February 2024, and a purchase on that day moves on to 2024-04.
    const InvoiceMonthCase cases[] = {
        {25, 5, "2024-03-10", "2024-04", {2024, 3, 25}, {2024, 4, 5}},
        {25, 5, "2024-03-24", "2024-04", {2024, 3, 25}, {2024, 4, 5}},
        {25, 5, "2024-03-25", "2024-05", {2024, 4, 25}, {2024, 5, 5}},
        {25, 5, "2024-12-26", "2025-02", {2025, 1, 25}, {2025, 2, 5}},
        {3, 10, "2024-03-02", "2024-03", {2024, 3, 3}, {2024, 3, 10}},
        {3, 10, "2024-03-03", "2024-04", {2024, 4, 3}, {2024, 4, 10}},
        {3, 10, "2024-12-03", "2025-01", {2025, 1, 3}, {2025, 1, 10}},
        {10, 10, "2024-03-09", "2024-04", {2024, 3, 10}, {2024, 4, 10}},
        {10, 10, "2024-03-10", "2024-05", {2024, 4, 10}, {2024, 5, 10}},
        {31, 10, "2024-01-31", "2024-03", {2024, 2, 29}, {2024, 3, 10}},
        {31, 10, "2024-02-28", "2024-03", {2024, 2, 29}, {2024, 3, 10}},
        {31, 10, "2024-02-29", "2024-04", {2024, 3, 31}, {2024, 4, 10}},
        {31, 10, "2024-04-29", "2024-05", {2024, 4, 30}, {2024, 5, 10}},
        {31, 10, "2024-04-30", "2024-06", {2024, 5, 31}, {2024, 6, 10}},
        {15, 31, "2025-02-14", "2025-02", {2025, 2, 15}, {2025, 2, 28}},
        {31, 31, "2025-01-31", "2025-03", {2025, 2, 28}, {2025, 3, 31}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.closingDay).arg(c.dueDay).arg(c.purchase).toStdString());
        const QString key = invoiceMonthFor(c.purchase, c.closingDay, c.dueDay);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(closingDateOf(key, c.closingDay, c.dueDay), c.closing);
        EXPECT_EQ(dueDateOf(key, c.dueDay), c.due);
    }
}

TEST(MonthKeys, CarryAcrossYearsWithFloorDivision)
{
    EXPECT_EQ(addMonths(u"2024-01", -1), "2023-12");
    EXPECT_EQ(addMonths(u"2024-01", -12), "2023-01");
    EXPECT_EQ(addMonths(u"2024-01", -13), "2022-12");
    EXPECT_EQ(addMonths(u"2024-12", 1), "2025-01");
    EXPECT_EQ(addMonths(u"2024-05", 71), "2030-04");
    // Month 0 is December of the year before: 0 - 1 = -1 must floor to -1 year and month index 11,
    // where C++ division would truncate to 0 and -1.
    EXPECT_EQ(monthKey(2024, 0), "2023-12");
    EXPECT_EQ(monthKey(2024, 13), "2025-01");
    EXPECT_EQ(monthKey(987, 3), "0987-03");
    EXPECT_EQ(parseMonthKey(u"2024-04"), (YearMonth{2024, 4}));
    EXPECT_EQ(parseMonthKey(u"2024-04-extra"), (YearMonth{2024, 4}));
}

TEST(MonthKeys, RefuseMalformedKeys)
{
    // The last key has a sign, which common number parsers would accept.
    for (const QString key : {"", "2024", "2024-", "2024-ab", "-04", "2024-+4"}) {
        EXPECT_THROW(parseMonthKey(key), FormatError) << key.toStdString();
    }
}

TEST(SplitInstallments, PutsTheRemainderOnTheLastPart)
{
    EXPECT_EQ(splitInstallments(1000, 3), (QList<qint64>{333, 333, 334}));
    // 5 / 3 gives 1 per part, and the last part takes 1 plus the remainder 2, so the sum stays 5.
    EXPECT_EQ(splitInstallments(5, 3), (QList<qint64>{1, 1, 3}));
    EXPECT_EQ(splitInstallments(100, 1), (QList<qint64>{100}));
    QList<qint64> twelve(11, 8333);
    twelve.append(8336);
    EXPECT_EQ(splitInstallments(99999, 12), twelve);
    try {
        splitInstallments(100, 0);
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Número de parcelas inválido."));
    }
    EXPECT_THROW(splitInstallments(100, -1), ArgumentError);
}

}  // namespace
}  // namespace vorlek
