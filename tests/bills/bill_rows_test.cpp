/*
 * Checks the functions that turn pending entries, invoices and recurrences into what the bills
 * screens show, without building a widget. Entries and invoices first pass through shownBills,
 * which filters them by kind and by whether the cards module is on. Its result goes two ways: to
 * billFigures for the sums, and to billItems and then groupByDue for the dated list under its
 * headings. The current day is handed in as text, so the results do not depend on the real clock.
 */
#include "shared/theme/theme.h"
#include "features/bills/bill_tile.h"
#include "features/bills/bills_view.h"
#include "features/bills/recurrences_view.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace vorlek::features;

namespace {

// A Monday in the middle of a month, in ISO form. The due texts, groups and overdue sums below are
// counted from this day.
const QString today = QStringLiteral("2025-03-10");

// The amount is given as positive cents for every type. Whether it is money in or out is told by
// the type, and the sign appears later, in the tile's view.
TransactionRecord entry(QString id, TransactionType type, qint64 cents, QString date)
{
    TransactionRecord record;
    record.id = std::move(id);
    record.type = type;
    record.amountCents = cents;
    record.date = std::move(date);
    record.status = TransactionStatus::pending;
    return record;
}

// What is left to pay is charges less payments: 30000 with 10000 paid leaves 20000.
InvoiceSummary invoice(QString cardId, QDate due, qint64 charges, qint64 payments = 0)
{
    InvoiceSummary summary;
    summary.card.id = std::move(cardId);
    summary.card.name = QStringLiteral("Nubank");
    summary.dueDate = due;
    summary.chargesCents = charges;
    summary.paymentsCents = payments;
    return summary;
}

}  // namespace

TEST(DueLabels, CountCalendarDaysFromToday)
{
    // The cases sit on the borders between the statuses. From 1 to 7 days ahead is soon, so the
    // 17th still counts days, while the 18th, 8 days ahead, is later and shows its date.
    // Yesterday, today and tomorrow have wordings of their own.
    const struct {
        const char *date;
        const char *text;
        DueStatus status;
    } cases[] = {
        {"2025-03-09", "Venceu ontem", DueStatus::overdue},
        {"2025-02-28", "Venceu há 10 dias", DueStatus::overdue},
        {"2025-03-10", "Vence hoje", DueStatus::today},
        {"2025-03-11", "Vence amanhã", DueStatus::soon},
        {"2025-03-17", "Vence em 7 dias", DueStatus::soon},
        {"2025-03-18", "Vence 18/03/2025", DueStatus::later},
        // Across the change of year and a leap day.
        {"2024-12-31", "Venceu há 69 dias", DueStatus::overdue},
    };
    for (const auto &c : cases) {
        // The dates are plain ASCII, while the texts have accented letters and must be read as
        // UTF-8.
        const QString date = QString::fromLatin1(c.date);
        EXPECT_EQ(dueLabel(date, today), QString::fromUtf8(c.text)) << c.date;
        EXPECT_EQ(dueStatus(date, today), c.status) << c.date;
    }
}

TEST(DueLabels, ColoursFollowTheThemeBrightness)
{
    // Overdue and later take their colours from the theme's own palette. Today and soon have a
    // fixed pair each, a dark tone for the light theme and a light tone for the dark one.
    const auto light = ui::buildTheme(ui::Brightness::light, ui::defaultSeedColor);
    const auto dark = ui::buildTheme(ui::Brightness::dark, ui::defaultSeedColor);
    EXPECT_EQ(dueColor(light, DueStatus::overdue), light.colors.error);
    EXPECT_EQ(dueColor(light, DueStatus::today), QColor(0xD3, 0x54, 0x00));
    EXPECT_EQ(dueColor(dark, DueStatus::today), QColor(0xFF, 0xB0, 0x74));
    EXPECT_EQ(dueColor(light, DueStatus::soon), QColor(0x9A, 0x6B, 0x00));
    EXPECT_EQ(dueColor(dark, DueStatus::soon), QColor(0xFF, 0xD8, 0x66));
    EXPECT_EQ(dueColor(dark, DueStatus::later), dark.colors.onSurfaceVariant);
}

// The three main records show where a title comes from: the transfer has a description, the
// expense has none and takes its category's name, and the income has neither and takes its type's
// label.
TEST(BillTileView, SignButtonAndTitleFollowTheType)
{
    Category food;
    food.id = QStringLiteral("food");
    food.name = QStringLiteral("Alimentação");
    Account bank;
    bank.id = QStringLiteral("bank");
    bank.name = QStringLiteral("Banco");
    const QHash<QString, Category> categories{{food.id, food}};
    const QHash<QString, Account> accounts{{bank.id, bank}};

    auto income = entry(QStringLiteral("i"), TransactionType::income, 15000, today);
    income.accountId = bank.id;
    const auto incomeView = billTileView(income, categories, accounts, today, false);
    EXPECT_EQ(incomeView.amountCents, 15000);
    EXPECT_TRUE(incomeView.income);
    EXPECT_EQ(incomeView.buttonLabel, QStringLiteral("Receber"));
    EXPECT_EQ(incomeView.title, QStringLiteral("Receita")) << "no description, no category: the type's label";
    EXPECT_EQ(incomeView.accountName, QStringLiteral("Banco"));
    EXPECT_TRUE(billTileView(income, categories, accounts, today, true).accountName.isEmpty()) << "compact";

    auto expense = entry(QStringLiteral("e"), TransactionType::expense, 15000, today);
    expense.categoryId = food.id;
    // No account with this id is in the map, as when an entry outlives its account. The name comes
    // back empty.
    expense.accountId = QStringLiteral("gone");
    const auto expenseView = billTileView(expense, categories, accounts, today, false);
    EXPECT_EQ(expenseView.amountCents, -15000);
    EXPECT_EQ(expenseView.buttonLabel, QStringLiteral("Pagar"));
    EXPECT_EQ(expenseView.title, QStringLiteral("Alimentação"));
    EXPECT_TRUE(expenseView.accountName.isEmpty()) << "an unknown account leaves the due text alone";

    auto transfer = entry(QStringLiteral("t"), TransactionType::transfer, 5000, today);
    transfer.description = QStringLiteral("Poupança");
    // A recurrence id is all it takes for the tile to be marked as repeating. No series has to be
    // looked up.
    transfer.recurrenceId = QStringLiteral("s");
    const auto transferView = billTileView(transfer, categories, accounts, today, false);
    EXPECT_EQ(transferView.amountCents, -5000);
    EXPECT_EQ(transferView.buttonLabel, QStringLiteral("Transferir"));
    EXPECT_TRUE(transferView.transfer);
    EXPECT_TRUE(transferView.repeats);
    EXPECT_EQ(transferView.title, QStringLiteral("Poupança"));
    // A card payment shares the expense's button text. The empty maps show that no category or
    // account is needed.
    EXPECT_EQ(billTileView(entry(QStringLiteral("c"), TransactionType::cardPayment, 1, today), {}, {}, today, false).buttonLabel,
              QStringLiteral("Pagar"));
}

// Last month's unpaid expense, one of next month, an income of this month, a transfer, and two
// invoices: one overdue with part paid, one due next month.
class BillFiguresTest : public ::testing::Test {
protected:
    // Measured from 10 March, "old" is overdue, "move" is 2 days ahead, "salary" is 15 days ahead
    // but still in March, and "rent" falls after the month's end.
    const QList<TransactionRecord> pending{
        entry(QStringLiteral("old"), TransactionType::expense, 10000, QStringLiteral("2025-02-20")),
        entry(QStringLiteral("salary"), TransactionType::income, 500000, QStringLiteral("2025-03-25")),
        entry(QStringLiteral("move"), TransactionType::transfer, 7000, QStringLiteral("2025-03-12")),
        entry(QStringLiteral("rent"), TransactionType::expense, 200000, QStringLiteral("2025-04-05")),
    };
    const QList<InvoiceSummary> invoices{invoice(QStringLiteral("a"), QDate(2025, 3, 5), 30000, 10000),
                                         invoice(QStringLiteral("b"), QDate(2025, 4, 5), 8000)};
    // The last day that counts in the sums. "rent" and the second invoice, both due on 5 April,
    // are listed but not added.
    const QString monthEnd = QStringLiteral("2025-03-31");
};

TEST_F(BillFiguresTest, MonthEndAndOverdueSums)
{
    const auto shown = shownBills(pending, invoices, true, BillKind::all);
    const auto figures = billFigures(shown, today, monthEnd);
    // Left out are the 7000 of the transfer, which is neither paid nor received here, and the
    // April amounts of 200000 and 8000.
    EXPECT_EQ(figures.toPayCents, 10000 + 20000) << "overdue expense and the remaining of the overdue invoice";
    EXPECT_EQ(figures.toReceiveCents, 500000);
    // The same sum as toPay, since in this data everything payable by the end of March is already
    // overdue. Overdue amounts count in both figures.
    EXPECT_EQ(figures.overdueCents, 10000 + 20000);
}

TEST_F(BillFiguresTest, KindFilterAndCardsModule)
{
    // Invoices are money to pay, so this kind drops them together with the expenses and the
    // transfer, and "salary" is left alone.
    const auto receive = shownBills(pending, invoices, true, BillKind::receive);
    EXPECT_TRUE(receive.invoices.isEmpty());
    ASSERT_EQ(receive.entries.size(), 1);
    const auto receiveFigures = billFigures(receive, today, monthEnd);
    EXPECT_EQ(receiveFigures.toPayCents, 0);
    EXPECT_EQ(receiveFigures.overdueCents, 0);

    const auto pay = shownBills(pending, invoices, true, BillKind::pay);
    EXPECT_EQ(pay.entries.size(), 3) << "transfers stay listed under pay";
    EXPECT_EQ(billFigures(pay, today, monthEnd).toReceiveCents, 0);

    const auto cardsOff = shownBills(pending, invoices, false, BillKind::all);
    EXPECT_TRUE(cardsOff.invoices.isEmpty());
    // Without the cards module the 20000 left on the first invoice drops out of the sum, and only
    // the overdue expense remains.
    EXPECT_EQ(billFigures(cardsOff, today, monthEnd).toPayCents, 10000);

    EXPECT_EQ(billFigures(ShownBills{}, today, monthEnd).toPayCents, 0);
}

TEST_F(BillFiguresTest, ItemsSortByDateAndGroupByDueInFixedOrder)
{
    // The fixture's list is const, so a copy takes the extra entry that fills the group for today.
    auto withToday = pending;
    withToday.append(entry(QStringLiteral("now"), TransactionType::expense, 1, today));
    const auto items = billItems(shownBills(withToday, invoices, true, BillKind::all));
    QStringList dates;
    for (const auto &item : items) {
        dates.append(item.date);
    }
    // Entries and invoices are merged by date: 5 March is the first invoice, and 5 April appears
    // twice, for "rent" and the second invoice. Only dates are compared, so the order within that
    // tie is left open. The outer parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(dates, (QStringList{"2025-02-20", "2025-03-05", "2025-03-10", "2025-03-12", "2025-03-25", "2025-04-05",
                                  "2025-04-05"}));
    const auto groups = groupByDue(items, today);
    // Overdue holds "old" and the first invoice, today holds "now", the next 7 days hold "move",
    // and later holds "salary", "rent" and the second invoice: 2 + 1 + 1 + 3 = 7 items.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groupHeader(groups[0].status, groups[0].items.size()), QStringLiteral("Vencidas (2)"));
    EXPECT_EQ(groupHeader(groups[1].status, groups[1].items.size()), QStringLiteral("Vencem hoje (1)"));
    EXPECT_EQ(groupHeader(groups[2].status, groups[2].items.size()), QStringLiteral("Próximos 7 dias (1)"));
    EXPECT_EQ(groupHeader(groups[3].status, groups[3].items.size()), QStringLiteral("Mais adiante (3)"));
    // Groups without items are not created, so an empty list gives no headings at all.
    EXPECT_TRUE(groupByDue({}, today).isEmpty());
}

TEST(BillsCalendar, GridStartAndMonthSteps)
{
    // The grid's weeks begin on Sunday, so the blanks before day 1 equal its distance from Sunday:
    // 0 for a Sunday, 1 for Monday 1 September, 6 for a Saturday.
    EXPECT_EQ(leadingBlankCells(QDate(2025, 6, 1)), 0) << "starts on a Sunday";
    EXPECT_EQ(leadingBlankCells(QDate(2025, 3, 1)), 6) << "starts on a Saturday";
    EXPECT_EQ(leadingBlankCells(QDate(2025, 9, 1)), 1);
    // Steps in both directions across the change of year, where the month wraps and the year has
    // to move with it.
    EXPECT_EQ(shiftMonth(QDate(2025, 1, 1), -1), QDate(2024, 12, 1));
    EXPECT_EQ(shiftMonth(QDate(2024, 12, 1), 1), QDate(2025, 1, 1));
    EXPECT_EQ(calendarTitle(QDate(2025, 3, 1)), QStringLiteral("Março de 2025"));
}

TEST(RecurrenceRows, SplitAtTodayAndDescribe)
{
    // Three series that differ in their end: none, today and yesterday. An end date is the last
    // active day, so only the one that ended on 9 March counts as ended.
    Recurrence monthly;
    monthly.id = QStringLiteral("m");
    monthly.type = TransactionType::expense;
    monthly.amountCents = 9900;
    monthly.frequency = RecurrenceFrequency::monthly;
    monthly.interval = 1;
    monthly.startDate = QStringLiteral("2025-01-05");
    auto endsToday = monthly;
    endsToday.id = QStringLiteral("today");
    endsToday.endDate = today;
    auto ended = monthly;
    ended.id = QStringLiteral("ended");
    ended.endDate = QStringLiteral("2025-03-09");

    const auto split = splitRecurrences({monthly, endsToday, ended}, today);
    ASSERT_EQ(split.active.size(), 2) << "a series ending today is still active";
    ASSERT_EQ(split.ended.size(), 1);
    EXPECT_EQ(split.ended[0].id, QStringLiteral("ended"));

    auto overdue = entry(QStringLiteral("o"), TransactionType::expense, 9900, QStringLiteral("2025-03-05"));
    overdue.recurrenceId = monthly.id;
    auto later = overdue;
    later.date = QStringLiteral("2025-04-05");
    const QList<TransactionRecord> pending{overdue, later};
    // The function is given no current day, so it cannot skip past dates: of 5 March and 5 April
    // it returns the earlier one.
    EXPECT_EQ(nextOccurrence(pending, monthly.id), QStringLiteral("2025-03-05")) << "an overdue occurrence counts";
    EXPECT_FALSE(nextOccurrence(pending, ended.id).has_value());

    // The date found for the other series is handed in to fill all three parts of the subtitle:
    // the rhythm, with day 5 taken from the start date, then the end and the next date.
    const auto active = recurrenceRowView(endsToday, {}, nextOccurrence(pending, monthly.id), true);
    EXPECT_EQ(active.subtitle, QStringLiteral("Todo mês, dia 5 · até 10/03/2025 · próxima 05/03/2025"));
    EXPECT_EQ(active.amountCents, -9900);
    EXPECT_EQ(active.title, QStringLiteral("Despesa"));
    // The same next date is passed in, and the false at the end, which marks the row as ended,
    // keeps it out of the text.
    const auto endedRow = recurrenceRowView(ended, {}, QStringLiteral("2025-03-05"), false);
    EXPECT_EQ(endedRow.subtitle, QStringLiteral("Todo mês, dia 5 · até 09/03/2025")) << "ended rows show no next date";
    EXPECT_FALSE(endedRow.canStop);
}
