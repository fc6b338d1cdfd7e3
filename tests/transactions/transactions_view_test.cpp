/*
 * Checks the logic behind the transaction list without building a widget. Records made in memory
 * by entry() go either straight to a filter's matches() or through listedEntries(), which brings
 * together the filter, the month shown and the search text; idsOf() then reduces the result to
 * ids, so a comparison covers the order as well as the selection. Totals are checked on a
 * hand-made list, apart from any filtering. Other tests cover month names, the empty-list text and
 * the filter choices.
 */
#include "features/transactions/transactions_view.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// Marks the record paid and leaves the fields not passed in at their defaults, so a test adds just
// the account, card, category or text its case turns on, and a pending case has to overwrite the
// status. Amounts are in cents: 5000 is 50.00.
TransactionRecord entry(QString id, TransactionType type, qint64 cents, QString date)
{
    return TransactionRecord{.id = std::move(id), .type = type, .amountCents = cents, .date = std::move(date),
                             .status = TransactionStatus::paid};
}

QStringList idsOf(const QList<TransactionRecord> &entries)
{
    QStringList ids;
    for (const TransactionRecord &e : entries) {
        ids << e.id;
    }
    return ids;
}

TEST(TransactionFilter, CountsEveryCriterionInUse)
{
    TransactionFilter filter;
    EXPECT_EQ(filter.activeCount(), 0);
    filter.allPeriods = true;
    EXPECT_EQ(filter.activeCount(), 1);
    filter.accountId = QStringLiteral("a");
    filter.cardId = QStringLiteral("c");
    filter.categoryId = QStringLiteral("k");
    filter.type = TransactionType::expense;
    filter.status = TransactionStatus::paid;
    EXPECT_EQ(filter.activeCount(), 6);
}

TEST(TransactionFilter, MatchesEachSetCriterion)
{
    TransactionRecord out = entry(QStringLiteral("out"), TransactionType::transfer, 100, QStringLiteral("2025-03-01"));
    out.accountId = QStringLiteral("a");
    out.toAccountId = QStringLiteral("b");
    // The same transfer seen from the other side: out goes from a to b, in goes from b to a. An
    // account filter must look at both accountId and toAccountId to find the two.
    TransactionRecord in = out;
    in.accountId = QStringLiteral("b");
    in.toAccountId = QStringLiteral("a");
    TransactionRecord purchase = entry(QStringLiteral("buy"), TransactionType::expense, 100, QStringLiteral("2025-03-01"));
    purchase.cardId = QStringLiteral("c");
    purchase.categoryId = QStringLiteral("k");
    TransactionRecord refund = purchase;
    refund.type = TransactionType::income;
    // The payment names both a card and an account, so it has to show up under the card filter yet
    // stay out of a filter on account a, since it was paid from b.
    TransactionRecord payment = entry(QStringLiteral("pay"), TransactionType::cardPayment, 100, QStringLiteral("2025-03-01"));
    payment.cardId = QStringLiteral("c");
    payment.accountId = QStringLiteral("b");
    TransactionRecord pending = purchase;
    pending.status = TransactionStatus::pending;

    struct Case {
        const char *name;
        TransactionFilter filter;
        TransactionRecord entry;
        bool passes;
    };
    // Each filter sets one criterion and leaves the rest at their defaults, so a wrong result
    // points at that criterion alone.
    const Case cases[] = {
        {"account: transfer out of it", {.accountId = QStringLiteral("a")}, out, true},
        {"account: transfer into it", {.accountId = QStringLiteral("a")}, in, true},
        {"account: another account's entry", {.accountId = QStringLiteral("a")}, payment, false},
        {"category: transfers carry none", {.categoryId = QStringLiteral("k")}, out, false},
        {"category: its entry", {.categoryId = QStringLiteral("k")}, purchase, true},
        {"card: purchase", {.cardId = QStringLiteral("c")}, purchase, true},
        {"card: refund", {.cardId = QStringLiteral("c")}, refund, true},
        {"card: invoice payment", {.cardId = QStringLiteral("c")}, payment, true},
        {"card: account entry", {.cardId = QStringLiteral("c")}, out, false},
        {"type", {.type = TransactionType::income}, purchase, false},
        {"status", {.status = TransactionStatus::pending}, pending, true},
        {"status other", {.status = TransactionStatus::pending}, purchase, false},
        {"all periods narrows nothing", {.allPeriods = true}, out, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.filter.matches(c.entry), c.passes) << c.name;
    }
}

TEST(TransactionsView, MonthsCarryAcrossYearsAndReadCapitalized)
{
    // Months are handed around as their first day; one step from December 2024 lands on 1 January
    // 2025, and one step back returns.
    EXPECT_EQ(movedMonth(QDate(2024, 12, 1), 1), QDate(2025, 1, 1));
    EXPECT_EQ(movedMonth(QDate(2025, 1, 1), -1), QDate(2024, 12, 1));
    EXPECT_EQ(navigatorMonthLabel(QDate(2025, 3, 1)), QStringLiteral("Março de 2025"));
    // An empty text has no first letter to raise and must come back empty. In the next check just
    // that letter changes, accent included: DIA keeps its capitals.
    EXPECT_EQ(capitalizeFirst(QString()), QString());
    EXPECT_EQ(capitalizeFirst(QStringLiteral("ótimo DIA")), QStringLiteral("Ótimo DIA"));
}

TEST(TransactionsView, ListsTheMonthShownInclusiveOfItsLastDay)
{
    // The dates sit on both sides of March's two edges: 31 and 1 March belong to the month, 1
    // April and 28 February do not.
    const QList<TransactionRecord> entries{
        entry(QStringLiteral("next"), TransactionType::expense, 100, QStringLiteral("2025-04-01")),
        entry(QStringLiteral("last"), TransactionType::expense, 100, QStringLiteral("2025-03-31")),
        entry(QStringLiteral("first"), TransactionType::expense, 100, QStringLiteral("2025-03-01")),
        entry(QStringLiteral("before"), TransactionType::expense, 100, QStringLiteral("2025-02-28")),
    };
    EXPECT_EQ(idsOf(listedEntries(entries, {}, QDate(2025, 3, 1), {}, {})), (QStringList{"last", "first"}));
    // With allPeriods the month passed in no longer matters: the same March date now yields the
    // four entries.
    EXPECT_EQ(idsOf(listedEntries(entries, {.allPeriods = true}, QDate(2025, 3, 1), {}, {})),
              (QStringList{"next", "last", "first", "before"}));
}

TEST(TransactionsView, SearchLooksInTextsAndNamesAsTheyAreSpelled)
{
    TransactionLookups lookups;
    lookups.categories.insert(QStringLiteral("k"), Category{.id = QStringLiteral("k"), .name = QStringLiteral("Mercado")});
    lookups.accounts.insert(QStringLiteral("a"), Account{.id = QStringLiteral("a"), .name = QStringLiteral("Carteira")});
    lookups.accounts.insert(QStringLiteral("m"), Account{.id = QStringLiteral("m"), .name = QStringLiteral("Conta do Mercado")});
    const QString day = QStringLiteral("2025-03-10");
    TransactionRecord described = entry(QStringLiteral("described"), TransactionType::expense, 100, day);
    described.description = QStringLiteral("Supermercado");
    TransactionRecord byCategory = entry(QStringLiteral("category"), TransactionType::expense, 100, day);
    byCategory.categoryId = QStringLiteral("k");
    TransactionRecord byAccount = entry(QStringLiteral("account"), TransactionType::income, 100, day);
    byAccount.accountId = QStringLiteral("m");
    TransactionRecord transfer = entry(QStringLiteral("transfer"), TransactionType::transfer, 100, day);
    // Of the two accounts, only the receiving one, m, has the word Mercado in its name, so this
    // entry is found through toAccountId.
    transfer.accountId = QStringLiteral("a");
    transfer.toAccountId = QStringLiteral("m");
    TransactionRecord noted = entry(QStringLiteral("noted"), TransactionType::expense, 100, day);
    noted.notes = QStringLiteral("pão na padaria");
    TransactionRecord accented = entry(QStringLiteral("accented"), TransactionType::expense, 100, day);
    accented.description = QStringLiteral("Café");
    TransactionRecord missing = entry(QStringLiteral("missing"), TransactionType::expense, 100, day);
    // No category with this id is in the lookups. The search has to pass over such an entry
    // without failing, and a blank search still lists it.
    missing.categoryId = QStringLiteral("gone");
    const QList<TransactionRecord> entries{described, byCategory, byAccount, transfer, noted, accented, missing};

    struct Case {
        QString search;
        QStringList found;
    };
    // Blanks around the text are dropped and case is ignored, so MERCADO is found inside
    // Supermercado. Accents do count: cafe finds nothing where café finds one entry. A text of
    // blanks alone means no search and lists everything.
    const Case cases[] = {
        {QStringLiteral("  MERCADO "), {"described", "category", "account", "transfer"}},
        {QStringLiteral("padaria"), {"noted"}},
        {QStringLiteral("cafe"), {}},
        {QStringLiteral("café"), {"accented"}},
        {QStringLiteral("   "), idsOf(entries)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(idsOf(listedEntries(entries, {}, QDate(2025, 3, 1), c.search, lookups)), c.found) << c.search.toStdString();
    }
}

TEST(TransactionsView, SummaryCountsOnlyPaidMoneyInAndOut)
{
    const QString day = QStringLiteral("2025-03-10");
    TransactionRecord pending = entry(QStringLiteral("p"), TransactionType::expense, 9900, day);
    pending.status = TransactionStatus::pending;
    TransactionRecord refund = entry(QStringLiteral("r"), TransactionType::income, 3000, day);
    refund.cardId = QStringLiteral("c");
    TransactionRecord purchase = entry(QStringLiteral("b"), TransactionType::expense, 1000, day);
    purchase.cardId = QStringLiteral("c");
    const QList<TransactionRecord> listed{
        entry(QStringLiteral("i"), TransactionType::income, 5000, day), pending, refund, purchase,
        entry(QStringLiteral("t"), TransactionType::transfer, 7000, day), entry(QStringLiteral("c"), TransactionType::cardPayment, 8000, day)};
    // The expense is the purchase less the card refund: 1000 - 3000 = -2000. The income is the
    // 5000 that has no card. The pending 9900, the transfer of 7000 and the card payment of 8000
    // count on neither side.
    const PeriodSummary summary = listedSummary(listed);
    EXPECT_EQ(summary.income, 5000) << "a card refund is no income";
    EXPECT_EQ(summary.expense, -2000) << "a refund larger than the purchases leaves the expense negative";
}

TEST(TransactionsView, EmptyMessageAndFilterChoices)
{
    EXPECT_EQ(emptyListMessage(false), std::nullopt);
    EXPECT_EQ(emptyListMessage(true), QStringLiteral("Nada encontrado neste período ou com estes filtros."));

    const QList<Category> categories{
        Category{.id = QStringLiteral("k"), .name = QStringLiteral("Salário"), .kind = CategoryKind::income, .archived = true}};
    const auto items = categoryFilterItems(categories);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, QStringLiteral("Todas as categorias"));
    // The leading choice stands for no criterion, which its invalid QVariant expresses; the
    // category below carries its id as the value.
    EXPECT_FALSE(items[0].value.isValid());
    EXPECT_EQ(items[1].text, QStringLiteral("Salário (receita)")) << "archived categories stay choosable";
    EXPECT_EQ(items[1].value.toString(), QStringLiteral("k"));
    // Even without accounts or cards the leading choice is there, so front() has an element to
    // return.
    EXPECT_EQ(accountFilterItems({}).front().text, QStringLiteral("Todas as contas"));
    EXPECT_EQ(cardFilterItems({}).front().text, QStringLiteral("Todos os cartões"));
}

}  // namespace
}  // namespace vorlek::features
