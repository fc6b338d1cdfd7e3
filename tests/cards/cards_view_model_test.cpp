/*
 * Pins down the rules behind the card pages without a window or a database: how invoices become
 * labels, colours, limits, buttons, messages and rows. Small builders make cards, entries and
 * invoices by hand, and the functions under test take the date as an argument where they need one,
 * so nothing depends on the clock. Some tests feed entries through invoicesOf to get invoices as
 * the pages would, while others set status and figures straight on a summary to reach one case at
 * a time.
 */
#include "features/cards/cards_view_model.h"

#include "shared/theme/theme.h"
#include "domain/card_invoices.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// With these defaults an invoice closes on the 3rd and falls due on the 10th, which the dates in
// the tests below count on.
CreditCard card(qint64 closingDay = 3, qint64 dueDay = 10)
{
    CreditCard c;
    c.id = QStringLiteral("card-1");
    c.name = QStringLiteral("Roxinho");
    c.limitCents = 100000;
    c.closingDay = closingDay;
    c.dueDay = dueDay;
    return c;
}

// The invoice month is given, not worked out from the date, so a test can put an entry on
// whichever invoice it needs. The card is fixed to the id that card() uses; with another one,
// invoicesOf would leave the entry out.
TransactionRecord cardEntry(QString id, TransactionType type, qint64 cents, QString date, QString invoiceMonth)
{
    TransactionRecord entry;
    entry.id = std::move(id);
    entry.type = type;
    entry.amountCents = cents;
    entry.date = std::move(date);
    entry.cardId = QStringLiteral("card-1");
    entry.invoiceMonth = std::move(invoiceMonth);
    entry.status = TransactionStatus::paid;
    return entry;
}

// Status and figures are set as given and nothing checks that they agree. What is left to pay is
// charges less payments, as no credits are set. There are no items and no due date, so a test that
// needs either sets it itself.
InvoiceSummary invoiceWith(const QString &key, InvoiceStatus status, qint64 charges = 0, qint64 payments = 0)
{
    InvoiceSummary invoice;
    invoice.card = card();
    invoice.monthKey = key;
    invoice.status = status;
    invoice.chargesCents = charges;
    invoice.paymentsCents = payments;
    return invoice;
}

TEST(InvoiceMonthLabel, CapitalisesTheMonthName)
{
    EXPECT_EQ(invoiceMonthLabel(QStringLiteral("2025-01")), QStringLiteral("Janeiro de 2025"));
    // The cedilla checks that the month name keeps its accent when its first letter is raised.
    EXPECT_EQ(invoiceMonthLabel(QStringLiteral("2025-03")), QStringLiteral("Março de 2025"));
}

TEST(InvoiceStatusColor, FollowsTheStatusAndTheBrightness)
{
    // Both themes come from the same seed colour, so the brightness alone tells them apart.
    const ui::Theme light = ui::buildTheme(ui::Brightness::light, ui::defaultSeedColor);
    const ui::Theme dark = ui::buildTheme(ui::Brightness::dark, ui::defaultSeedColor);
    EXPECT_EQ(invoiceStatusColor(light, InvoiceStatus::open), light.colors.primary);
    EXPECT_EQ(invoiceStatusColor(light, InvoiceStatus::future), light.colors.primary);
    // A closed invoice has a fixed colour of its own for each brightness; the other statuses here
    // take theirs from the theme.
    EXPECT_EQ(invoiceStatusColor(light, InvoiceStatus::closed), QColor(0xD3, 0x54, 0x00));
    EXPECT_EQ(invoiceStatusColor(dark, InvoiceStatus::closed), QColor(0xFF, 0xB0, 0x74));
    EXPECT_EQ(invoiceStatusColor(dark, InvoiceStatus::overdue), dark.colors.error);
    EXPECT_EQ(invoiceStatusColor(light, InvoiceStatus::paid), light.finance.income);
}

// Amounts are written with a no-break space after the symbol.
QString money(const char *text)
{
    // The expected texts can then be typed with a plain space. Left unconverted, they would fail
    // the comparison while looking the same in the output.
    return QString::fromUtf8(text).replace(QStringLiteral("R$ "), QStringLiteral("R$\u00A0"));
}

TEST(LimitUsage, ReadsRatioWarningAndTexts)
{
    struct Case {
        qint64 limit;
        qint64 used;
        double ratio;
        bool warns;
        // The trailing underscore keeps this expected text apart from used, the amount in cents.
        QString used_;
        QString available;
    };
    // The ratio is used over limit and stops at 1: 150000 of 100000 gives 1.0, and the second text
    // turns to the 50000 above the limit. The warning starts beyond ninety percent, so 90000 does
    // not raise it and 91000 does. A limit of zero gives a ratio of 0 instead of a division, and
    // no warning, though 1234 used still reads as above the limit.
    const Case cases[] = {
        {100000, 0, 0.0, false, money("Usado R$ 0,00"), money("Disponível R$ 1.000,00")},
        {100000, 90000, 0.9, false, money("Usado R$ 900,00"), money("Disponível R$ 100,00")},
        {100000, 91000, 0.91, true, money("Usado R$ 910,00"), money("Disponível R$ 90,00")},
        {100000, 150000, 1.0, true, money("Usado R$ 1.500,00"), money("Acima do limite R$ 500,00")},
        {0, 0, 0.0, false, money("Usado R$ 0,00"), money("Disponível R$ 0,00")},
        {0, 1234, 0.0, false, money("Usado R$ 12,34"), money("Acima do limite R$ 12,34")},
    };
    for (const Case &c : cases) {
        const LimitUsage usage = limitUsage(c.limit, c.used, false);
        // The ratio comes from a division, so it is compared with a small tolerance and not bit by
        // bit.
        EXPECT_DOUBLE_EQ(usage.ratio, c.ratio) << c.limit << " " << c.used;
        EXPECT_EQ(usage.overNinety, c.warns) << c.limit << " " << c.used;
        EXPECT_EQ(usage.usedText, c.used_);
        EXPECT_EQ(usage.availableText, c.available);
    }
    // The third argument masks the amounts in the texts; the warning is still worked out from the
    // real figures.
    const LimitUsage hidden = limitUsage(100000, 91000, true);
    EXPECT_EQ(hidden.usedText, money("Usado R$ ••••"));
    EXPECT_EQ(hidden.availableText, money("Disponível R$ ••••"));
    EXPECT_TRUE(hidden.overNinety);
}

// The limit in use from the invoices' figures is what the entries give, case by case.
TEST(LimitUsedOf, MatchesTheEntriesSumOverEveryKindOfCardEntry)
{
    // Type, amount and invoice month are what these sums turn on, so all entries share one id and
    // one date.
    const auto entry = [](TransactionType type, qint64 cents, const QString &key) {
        return cardEntry(QStringLiteral("e"), type, cents, QStringLiteral("2025-06-09"), key);
    };
    // This entry and the next two each break a single condition for being counted: it is deleted,
    // it has no invoice month, or it belongs to another card.
    TransactionRecord deleted = entry(TransactionType::expense, 900, QStringLiteral("2025-07"));
    deleted.deletedAt = DateTime::fromLocal(QDate(2025, 6, 9), QTime(12, 0));
    TransactionRecord unkeyed = entry(TransactionType::expense, 800, QStringLiteral("2025-07"));
    unkeyed.invoiceMonth.reset();
    TransactionRecord otherCard = entry(TransactionType::expense, 700, QStringLiteral("2025-07"));
    otherCard.cardId = QStringLiteral("card-2");
    // In the refund case July stands at 1000 - 300 = 700 and August at -200, which makes 500. The
    // floor at zero therefore belongs to the total: applied to each invoice, it would give 700.
    // The overpaid card shows the floor at work, where 100 - 400 = -300 becomes 0.
    const struct {
        const char *name;
        QList<TransactionRecord> entries;
        qint64 used;
    } cases[] = {
        {"no entries", {}, 0},
        {"purchases over several invoices",
         {entry(TransactionType::expense, 1000, QStringLiteral("2025-07")), entry(TransactionType::expense, 250, QStringLiteral("2025-09"))},
         1250},
        {"a refund and a payment come off",
         {entry(TransactionType::expense, 1000, QStringLiteral("2025-07")), entry(TransactionType::income, 300, QStringLiteral("2025-07")),
          entry(TransactionType::cardPayment, 200, QStringLiteral("2025-08"))},
         500},
        {"an overpaid card uses nothing",
         {entry(TransactionType::expense, 100, QStringLiteral("2025-06")), entry(TransactionType::cardPayment, 400, QStringLiteral("2025-06"))},
         0},
        {"a transfer counts in no sum",
         {entry(TransactionType::expense, 100, QStringLiteral("2025-07")), entry(TransactionType::transfer, 5000, QStringLiteral("2025-07"))},
         100},
        {"deleted, unkeyed and other cards' entries are left out",
         {entry(TransactionType::expense, 100, QStringLiteral("2025-07")), deleted, unkeyed, otherCard},
         100},
    };
    for (const auto &c : cases) {
        // The same sum is reached three ways: straight from the entries, from the invoices of one
        // card, and from the invoices grouped by card id. Screens that use different ways would
        // disagree if one of them drifted.
        EXPECT_EQ(limitUsed(card(), c.entries), c.used) << c.name;
        EXPECT_EQ(limitUsedOf(invoicesOf(card(), c.entries, QDate(2025, 6, 10))), c.used) << c.name;
        EXPECT_EQ(limitUsedOf(invoicesOfCards({card()}, c.entries, QDate(2025, 6, 10)).value(card().id)), c.used) << c.name;
    }
}

TEST(CardFaceLines, ShowsTheEarliestOutstandingInvoiceThenTheCurrentOne)
{
    const QDate today(2025, 4, 20);
    // March is overdue, April closed: the face names March, the earlier key.
    const QList<TransactionRecord> entries{
        cardEntry(QStringLiteral("a"), TransactionType::expense, 5000, QStringLiteral("2025-02-10"), QStringLiteral("2025-03")),
        cardEntry(QStringLiteral("b"), TransactionType::expense, 7000, QStringLiteral("2025-03-10"), QStringLiteral("2025-04")),
        cardEntry(QStringLiteral("c"), TransactionType::cardPayment, 2000, QStringLiteral("2025-03-05"), QStringLiteral("2025-03")),
    };
    const QList<InvoiceSummary> invoices = invoicesOf(card(), entries, today);
    const QList<CardFaceLine> lines = cardFaceLines(card(), invoices, today);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].label.startsWith(QStringLiteral("Fatura vencida · vence 10/03/2025"))) << lines[0].label.toStdString();
    // The payment of 2000 comes off the 5000 charged to March, so the line shows what is still
    // owed.
    EXPECT_EQ(lines[0].amountCents, 3000);
    EXPECT_TRUE(lines[0].emphasised);
    // On 20 April the closing of 3 April is past, so the current invoice is the one closing on 3
    // May. No entry lies on it, yet it has its line.
    EXPECT_TRUE(lines[1].label.startsWith(QStringLiteral("Fatura atual (aberta) · fecha "))) << lines[1].label.toStdString();
    EXPECT_FALSE(lines[1].emphasised);

    // A card without purchases shows only its current invoice, at zero.
    const QList<CardFaceLine> empty = cardFaceLines(card(), invoicesOf(card(), {}, today), today);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].amountCents, 0);
}

TEST(ShownInvoice, DefaultsToWhatIsDueAndFollowsTheArrowsWhileTheKeyExists)
{
    const QList<InvoiceSummary> invoices{
        invoiceWith(QStringLiteral("2025-02"), InvoiceStatus::paid, 100, 100),
        invoiceWith(QStringLiteral("2025-03"), InvoiceStatus::closed, 100),
        invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::open, 100),
        invoiceWith(QStringLiteral("2025-05"), InvoiceStatus::future, 100),
    };
    // With no key chosen, the paid February is passed over and the closed March, at index 1, goes
    // before the open April.
    EXPECT_EQ(shownInvoiceIndex(invoices, std::nullopt), 1);
    // A chosen key is found whatever its status, so a future or an already paid invoice can be
    // looked at.
    EXPECT_EQ(shownInvoiceIndex(invoices, QStringLiteral("2025-05")), 3);
    EXPECT_EQ(shownInvoiceIndex(invoices, QStringLiteral("2025-02")), 0);
    // A chosen invoice that went away gives way to the default.
    EXPECT_EQ(shownInvoiceIndex(invoices, QStringLiteral("2024-12")), 1);

    // March paid: the first open one; nothing open: the last.
    const QList<InvoiceSummary> afterPaying{invoiceWith(QStringLiteral("2025-03"), InvoiceStatus::paid, 100, 100),
                                            invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::open)};
    EXPECT_EQ(shownInvoiceIndex(afterPaying, std::nullopt), 1);
    const QList<InvoiceSummary> settled{invoiceWith(QStringLiteral("2025-03"), InvoiceStatus::paid),
                                        invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::future, 50)};
    // With one invoice paid and one in the future, index 1 is picked for being the last in the
    // list.
    EXPECT_EQ(shownInvoiceIndex(settled, std::nullopt), 1);
}

TEST(ShownInvoice, StepsAcrossMonthsOfRealInvoices)
{
    const QDate today(2025, 4, 20);
    // Both purchases have the same date and differ in the invoice month, which puts one invoice
    // well before today and the other well after it.
    const QList<TransactionRecord> entries{
        cardEntry(QStringLiteral("a"), TransactionType::expense, 5000, QStringLiteral("2025-01-10"), QStringLiteral("2025-02")),
        cardEntry(QStringLiteral("b"), TransactionType::expense, 5000, QStringLiteral("2025-01-10"), QStringLiteral("2025-07")),
    };
    const QList<InvoiceSummary> invoices = invoicesOf(card(), entries, today);
    QStringList keys;
    for (const InvoiceSummary &invoice : invoices) {
        keys.append(invoice.monthKey);
    }
    // February (overdue), the current invoice, July (future): ascending, the overdue one shown first.
    ASSERT_GE(invoices.size(), 3);
    EXPECT_EQ(keys.first(), QStringLiteral("2025-02"));
    EXPECT_EQ(keys.last(), QStringLiteral("2025-07"));
    EXPECT_EQ(shownInvoiceIndex(invoices, std::nullopt), 0);
    // The arrows move by key, so a key taken from the list must lead back to its own place in it.
    EXPECT_EQ(shownInvoiceIndex(invoices, keys.at(1)), 1);
    // July has 5000 charged to it, so it is the future status that takes the button away.
    EXPECT_FALSE(payButtonLabel(invoices.last()).has_value());
}

TEST(PayButtonLabel, DependsOnStatusAndWhatIsLeft)
{
    // Paying before the invoice closes counts as paying ahead and has its own label; closed and
    // overdue share the plain one.
    EXPECT_EQ(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::open, 100)), QStringLiteral("Adiantar pagamento"));
    EXPECT_EQ(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::overdue, 100)), QStringLiteral("Pagar fatura"));
    EXPECT_EQ(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::closed, 100)), QStringLiteral("Pagar fatura"));
    // Two separate reasons for no button: a future invoice has none though 100 is owed, and an
    // open one has none because nothing is left.
    EXPECT_FALSE(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::future, 100)));
    EXPECT_FALSE(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::open, 0)));
    // Overpaid.
    EXPECT_FALSE(payButtonLabel(invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::paid, 100, 150)));
}

TEST(InvoicePayment, ChecksAmountThenAccountAndTellsFullFromPartial)
{
    EXPECT_EQ(invoicePaymentProblem(0, QStringLiteral("acc")), QStringLiteral("Informe um valor maior que zero."));
    // With both missing, the amount is reported first; the account is asked for once the amount is
    // above zero.
    EXPECT_EQ(invoicePaymentProblem(0, std::nullopt), QStringLiteral("Informe um valor maior que zero."));
    EXPECT_EQ(invoicePaymentProblem(100, std::nullopt), QStringLiteral("Escolha a conta que paga."));
    EXPECT_FALSE(invoicePaymentProblem(100, QStringLiteral("acc")));

    const InvoiceSummary owed = invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::closed, 15000);
    // Paying the 15000 owed or more settles the invoice, so 20000 gives the same message, while
    // 14999, one cent short, is partial.
    EXPECT_EQ(invoicePaymentMessage(15000, owed), QStringLiteral("Fatura paga."));
    EXPECT_EQ(invoicePaymentMessage(20000, owed), QStringLiteral("Fatura paga."));
    EXPECT_EQ(invoicePaymentMessage(14999, owed), QStringLiteral("Pagamento parcial registrado."));
}

TEST(ListedAccount, AnAccountNoLongerListedCountsAsNotChosen)
{
    Account active;
    active.id = QStringLiteral("active");
    Account archived;
    archived.id = QStringLiteral("archived");
    archived.archived = true;
    // Archived accounts are dropped here, and listedAccount then accepts an id just if it is in
    // what remains.
    const QList<Account> listed = payingAccounts({active, archived});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listedAccount(QStringLiteral("active"), listed), QStringLiteral("active"));
    EXPECT_FALSE(listedAccount(QStringLiteral("archived"), listed));
    // An id that belongs to no account gets the same empty answer as an archived one or none at
    // all.
    EXPECT_FALSE(listedAccount(QStringLiteral("deleted"), listed));
    EXPECT_FALSE(listedAccount(std::nullopt, listed));
    // So a payment against a stale default asks for an account instead of storing it.
    EXPECT_EQ(invoicePaymentProblem(100, listedAccount(QStringLiteral("archived"), listed)),
              QStringLiteral("Escolha a conta que paga."));
}

TEST(InvoiceBillRow, ShowsWhatIsOwedAsNegative)
{
    InvoiceSummary invoice = invoiceWith(QStringLiteral("2025-04"), InvoiceStatus::closed, 15000);
    // invoiceWith leaves the due date unset, and the subtitle prints it.
    invoice.dueDate = QDate(2025, 4, 10);
    const ui::ListRow row = invoiceBillRow(invoice);
    EXPECT_EQ(row.title, QStringLiteral("Fatura Roxinho"));
    EXPECT_EQ(row.subtitle, QStringLiteral("Fechada · vence 10/04/2025"));
    // Nothing is paid yet, so all 15000 are owed and the row turns them negative, as for an
    // expense.
    EXPECT_EQ(row.amountCents, -15000);
    EXPECT_EQ(row.amountKind, ui::AmountKind::expense);
}

TEST(LastFourDigits, KeepsAtMostFourDigits)
{
    // Other characters are dropped before counting, so the letter does not use up one of the four
    // places.
    EXPECT_EQ(lastFourDigitsOnly(QStringLiteral("12a3")), QStringLiteral("123"));
    // The first four digits typed are the ones kept, so further typing changes nothing.
    EXPECT_EQ(lastFourDigitsOnly(QStringLiteral("123456")), QStringLiteral("1234"));
    // Qt compares a null string equal to an empty one, so either result passes.
    EXPECT_EQ(lastFourDigitsOnly(QStringLiteral(" -")), QString());
}

}  // namespace
}  // namespace vorlek::features
