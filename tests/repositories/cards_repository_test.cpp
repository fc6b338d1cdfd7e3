/*
 * Covers credit cards from validation through purchases, installments, refunds and invoice
 * payments to deletion. A purchase is a transaction row that names a card and no account, and its
 * invoice month is worked out from the purchase date and the card's closing and due days. Several
 * installments become several rows joined by a group id, written together or not at all. The tests
 * write through the repository and read the rows back from the table, going around the repository
 * where a row must be marked deleted by hand.
 */
#include "data/repositories/cards_repository.h"
#include "repository_fixture.h"

#include "core/errors.h"
#include "data/database/sqlite_exception.h"

namespace vorlek {
namespace {

class CardsRepositoryTest : public test::RepositoryTest {
protected:
    CardsRepositoryTest() : repo(*db), account(addAccount()), category(addCategory()) {}

    QString addCard(qint64 closingDay, qint64 dueDay, const QString &name = QStringLiteral("Roxinho"))
    {
        CardFields fields;
        fields.name = name;
        fields.closingDay = closingDay;
        fields.dueDay = dueDay;
        fields.limitCents = 500000;
        fields.brand = CardBrand::mastercard;
        fields.paymentAccountId = account;
        return test::run(repo.create(fields));
    }
    // The draft helper sets an account, which is cleared here because a purchase on a card is
    // stored without one. The blanks around the description let the tests see that it is trimmed.
    TransactionDraft purchase(const QString &date, qint64 amountCents) const
    {
        TransactionDraft draft = expenseDraft(QString(), category, date, amountCents);
        draft.accountId.reset();
        draft.description = QStringLiteral(" Geladeira ");
        return draft;
    }
    // Rows come in installment order, so index i holds installment i + 1. Deleted rows are
    // included, which the group deletion test relies on.
    std::vector<TransactionRecord> groupRows(const QString &groupId)
    {
        Query query;
        query.where = QStringLiteral("installment_group_id = ?");
        query.args = {groupId};
        query.orderBy = QStringLiteral("installment_number ASC");
        return all<TransactionRecord>(query);
    }

    CardsRepository repo;
    QString account;
    QString category;
};

// The first case breaks all the rules at once and must report the missing name, so the name is
// checked before the days. Days 1 and 31 are both accepted, 0 and 32 are not. The last digits may
// be empty; otherwise they must be exactly four digits, so "123 " fails although it has four
// characters.
TEST_F(CardsRepositoryTest, ValidateCardMessagesInOrder)
{
    struct Case {
        qint64 closing;
        qint64 due;
        const char *last4;
        const char *name;
        std::optional<QString> message;
    };
    const QString badLast4 = QStringLiteral("Informe só os 4 últimos dígitos (ou deixe em branco).");
    const Case cases[] = {
        {0, 0, "x", "  ", QStringLiteral("Dê um apelido para o cartão.")},
        {0, 10, "", "Nu", QStringLiteral("Dia de fechamento inválido (1 a 31).")},
        {32, 10, "", "Nu", QStringLiteral("Dia de fechamento inválido (1 a 31).")},
        {3, 0, "", "Nu", QStringLiteral("Dia de vencimento inválido (1 a 31).")},
        {3, 32, "", "Nu", QStringLiteral("Dia de vencimento inválido (1 a 31).")},
        {3, 10, "12a4", "Nu", badLast4},
        {3, 10, "123 ", "Nu", badLast4},
        {3, 10, "123", "Nu", badLast4},
        {3, 10, "12345", "Nu", badLast4},
        {31, 31, "1234", "Nu", std::nullopt},
        {1, 1, "", "Nu", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CardsRepository::validateCard(c.closing, c.due, QString::fromUtf8(c.last4), QString::fromUtf8(c.name)), c.message)
            << c.closing << "/" << c.due << " " << c.last4;
    }
}

TEST_F(CardsRepositoryTest, CreateTrimsTheNameAndStoresAnEmptyLast4AsNone)
{
    const QString first = addCard(3, 10, QStringLiteral("  Roxinho "));
    const auto card = byId<CreditCard>(first);
    EXPECT_EQ(card.name, "Roxinho");
    EXPECT_EQ(card.last4, std::nullopt);
    EXPECT_EQ(card.sortOrder, 0);
    CardFields bad;
    bad.name = QStringLiteral("Nu");
    bad.closingDay = 32;
    // Closing day 32 is refused with an exception before anything is stored, so the table still
    // holds just the first card.
    EXPECT_THROW(test::run(repo.create(bad)), ArgumentError);
    EXPECT_EQ(all<CreditCard>().size(), 1u);
}

TEST_F(CardsRepositoryTest, InstallmentsFollowThePurchaseDayAndTheFirstKey)
{
    const QString card = addCard(31, 10);
    const QString groupId = test::run(repo.createPurchase(purchase(QStringLiteral("2024-01-31"), 1000), card, 3));
    const auto rows = groupRows(groupId);
    ASSERT_EQ(rows.size(), 3u);
    // Each date is the purchase day moved by whole months and cut to the month's length: day 31
    // becomes 29 in February 2024 and is 31 again in March.
    const QString dates[] = {"2024-01-31", "2024-02-29", "2024-03-31"};
    // A purchase on the closing day misses that closing. Bought on January 31 with closing day 31,
    // it goes to the invoice that closes at the end of February and is due on March 10, hence
    // 2024-03. Each later installment is one month on.
    const QString keys[] = {"2024-03", "2024-04", "2024-05"};
    // The split must add up to the purchase: 1000 / 3 is 333, and the cent left over goes to the
    // last installment, 333 + 333 + 334.
    const qint64 amounts[] = {333, 333, 334};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].date, dates[i]);
        EXPECT_EQ(rows[i].invoiceMonth, keys[i]);
        EXPECT_EQ(rows[i].amountCents, amounts[i]);
        EXPECT_EQ(rows[i].installmentNumber, qint64(i + 1));
        EXPECT_EQ(rows[i].installmentCount, 3);
        EXPECT_EQ(rows[i].description, "Geladeira");
        EXPECT_EQ(rows[i].status, TransactionStatus::paid);
        EXPECT_EQ(rows[i].accountId, std::nullopt);
        EXPECT_EQ(rows[i].cardId, card);
        EXPECT_EQ(rows[i].createdAt, now());
    }
    // The group takes the id of its first installment, so the returned text identifies both the
    // group and that row.
    EXPECT_EQ(rows[0].id, groupId);
    EXPECT_NE(rows[1].id, groupId);
}

// Months must be counted from the original date and not from the previous result. Going step by
// step, January 30 would become February 28 and then March 28, whereas two months from January 30
// must give March 30. The other cases cross a year end, and the last lands in a leap year.
TEST_F(CardsRepositoryTest, ClampedDatesReturnToThePurchaseDay)
{
    EXPECT_EQ(CardsRepository::addMonthsClamped(QStringLiteral("2025-01-30"), 1), "2025-02-28");
    EXPECT_EQ(CardsRepository::addMonthsClamped(QStringLiteral("2025-01-30"), 2), "2025-03-30");
    EXPECT_EQ(CardsRepository::addMonthsClamped(QStringLiteral("2025-01-29"), 13), "2026-02-28");
    EXPECT_EQ(CardsRepository::addMonthsClamped(QStringLiteral("2025-11-30"), 3), "2026-02-28");
    EXPECT_EQ(CardsRepository::addMonthsClamped(QStringLiteral("2023-12-31"), 2), "2024-02-29");
}

TEST_F(CardsRepositoryTest, SinglePurchaseHasNoGroup)
{
    const QString card = addCard(3, 10);
    // A single purchase has no group to name, so the returned text is empty and the three
    // installment columns stay null.
    EXPECT_EQ(test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-03"), 5000), card, 1)), QString());
    const auto rows = all<TransactionRecord>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].installmentGroupId, std::nullopt);
    EXPECT_EQ(rows[0].installmentNumber, std::nullopt);
    EXPECT_EQ(rows[0].installmentCount, std::nullopt);
    EXPECT_EQ(rows[0].invoiceMonth, "2024-04");
}

// Most drafts break more than one rule, so the message shows which check runs first: type, amount,
// category, number of installments, then the refund rule. The transfer, for example, also has
// amount 0 and 0 installments, yet the type is what gets reported.
TEST_F(CardsRepositoryTest, PurchaseRefusalsInOrder)
{
    const QString card = addCard(3, 10);
    auto transfer = purchase(QStringLiteral("2024-03-03"), 0);
    transfer.type = TransactionType::transfer;
    auto payment = purchase(QStringLiteral("2024-03-03"), 100);
    payment.type = TransactionType::cardPayment;
    auto zeroWithoutCategory = purchase(QStringLiteral("2024-03-03"), 0);
    zeroWithoutCategory.categoryId.reset();
    auto withoutCategory = purchase(QStringLiteral("2024-03-03"), 100);
    withoutCategory.categoryId.reset();
    auto refund = purchase(QStringLiteral("2024-03-03"), 100);
    refund.type = TransactionType::income;
    const std::tuple<TransactionDraft, qint64, QString> cases[] = {
        {transfer, 0, QStringLiteral("No cartão só é possível lançar compras ou estornos.")},
        {payment, 1, QStringLiteral("No cartão só é possível lançar compras ou estornos.")},
        {zeroWithoutCategory, 0, QStringLiteral("Informe um valor maior que zero.")},
        {withoutCategory, 0, QStringLiteral("Escolha uma categoria.")},
        {purchase(QStringLiteral("2024-03-03"), 100), 0, QStringLiteral("Número de parcelas inválido (1 a 72).")},
        {purchase(QStringLiteral("2024-03-03"), 100), 73, QStringLiteral("Número de parcelas inválido (1 a 72).")},
        {refund, 2, QStringLiteral("Estorno não pode ser parcelado.")},
    };
    for (const auto &[draft, count, message] : cases) {
        try {
            test::run(repo.createPurchase(draft, card, count));
            // Reached only when the call did not throw. It records the failure and lets the loop
            // go on to the remaining cases.
            ADD_FAILURE() << "accepted " << message.toStdString();
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    // An unknown card is a different kind of error from a bad draft, and callers can tell them
    // apart by the exception type.
    EXPECT_THROW(test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-03"), 100), QStringLiteral("nada"), 1)), StateError);
    EXPECT_TRUE(all<TransactionRecord>().empty());
}

TEST_F(CardsRepositoryTest, FailedInstallmentLeavesNoneWritten)
{
    const QString card = addCard(3, 10);
    // The fault is set on the third of four installments, so any rows written before it have to be
    // rolled back for the table to end up empty.
    failInsertsWhen(QStringLiteral("transactions"), QStringLiteral("NEW.installment_number = 3"));
    EXPECT_THROW(test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-03"), 9000), card, 4)), SqliteException);
    EXPECT_TRUE(all<TransactionRecord>().empty());
}

TEST_F(CardsRepositoryTest, EditPurchaseMovesOnlyASinglePurchaseToAnotherInvoice)
{
    const QString card = addCard(3, 10);
    const QString groupId = test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-01"), 3000), card, 3));
    const auto second = groupRows(groupId)[1];
    // For an installment the date and amount change but the invoice month does not, although June
    // 20 lies far beyond the original invoice. The other two installments keep their 1000 each.
    test::run(repo.editPurchase(second, purchase(QStringLiteral("2024-06-20"), 1500)));
    const auto rows = groupRows(groupId);
    EXPECT_EQ(rows[1].date, "2024-06-20");
    EXPECT_EQ(rows[1].amountCents, 1500);
    EXPECT_EQ(rows[1].invoiceMonth, second.invoiceMonth);
    EXPECT_EQ(rows[0].amountCents, 1000);
    EXPECT_EQ(rows[2].amountCents, 1000);

    test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-01"), 700), card, 1));
    Query singles;
    // Leaves out the three installments above, so the first row found is the single purchase.
    singles.where = QStringLiteral("installment_group_id IS NULL");
    const auto single = all<TransactionRecord>(singles).at(0);
    EXPECT_EQ(single.invoiceMonth, "2024-03");
    // A single purchase follows its date: March 1 is before closing day 3 and belongs to 2024-03,
    // while March 5 is after it and moves to 2024-04.
    test::run(repo.editPurchase(single, purchase(QStringLiteral("2024-03-05"), 700)));
    EXPECT_EQ(byId<TransactionRecord>(single.id).invoiceMonth, "2024-04");
    EXPECT_THROW(test::run(repo.editPurchase(single, purchase(QStringLiteral("2024-03-05"), 0))), ArgumentError);
}

TEST_F(CardsRepositoryTest, DeleteInstallmentGroupTouchesOnlyLiveRowsOfThatGroup)
{
    const QString card = addCard(3, 10);
    const QString groupId = test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-01"), 3000), card, 3));
    const QString otherGroup = test::run(repo.createPurchase(purchase(QStringLiteral("2024-03-01"), 2000), card, 2));
    const auto first = groupRows(groupId)[0];
    TransactionsCompanion earlier;
    earlier.deletedAt = std::optional<DateTime>(now());
    earlier.updatedAt = now();
    // Marks the first installment deleted directly in the table, leaving two live rows in the
    // group.
    test::run(db->update(earlier, Query{QStringLiteral("id = ?"), {first.id}, {}, {}}));
    // The clock has to move between the two deletions; otherwise the old and new stamps would be
    // equal and the test could not see whether the first row was stamped again.
    clock->advanceMicroseconds(5000);

    EXPECT_EQ(test::run(repo.deleteInstallmentGroup(groupId)), 2);
    const auto rows = groupRows(groupId);
    // The clock had not moved between the purchase and the first deletion, so the creation time is
    // also the stamp that must survive. The count of 2 above leaves this row out.
    EXPECT_EQ(rows[0].deletedAt, first.createdAt);
    EXPECT_EQ(rows[1].deletedAt, now());
    EXPECT_EQ(rows[2].deletedAt, now());
    for (const auto &row : groupRows(otherGroup)) {
        EXPECT_FALSE(row.deletedAt);
    }
}

TEST_F(CardsRepositoryTest, PayInvoiceOnAnArchivedCard)
{
    const QString card = addCard(3, 10, QStringLiteral("Roxinho"));
    // Archiving a card must not stop its open invoices from being paid.
    test::run(repo.setArchived(card, true));
    test::run(repo.payInvoice(InvoicePayment{account, 12345, card, QStringLiteral("2024-04-10"), QStringLiteral("2024-04")}));
    const auto rows = all<TransactionRecord>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, TransactionType::cardPayment);
    // The description is built from the card's stored name. The row names both the paying account
    // and the card, carries the invoice month it settles, and has no category.
    EXPECT_EQ(rows[0].description, "Fatura Roxinho");
    EXPECT_EQ(rows[0].accountId, account);
    EXPECT_EQ(rows[0].cardId, card);
    EXPECT_EQ(rows[0].invoiceMonth, "2024-04");
    EXPECT_EQ(rows[0].status, TransactionStatus::paid);
    EXPECT_EQ(rows[0].categoryId, std::nullopt);
    EXPECT_THROW(test::run(repo.payInvoice(InvoicePayment{account, 0, card, QStringLiteral("2024-04-10"), QStringLiteral("2024-04")})),
        ArgumentError);
}

TEST_F(CardsRepositoryTest, WatchListsArchivedCardsAndLeavesOutDeletedOnes)
{
    const QString kept = addCard(3, 10, QStringLiteral("B"));
    const QString archived = addCard(3, 10, QStringLiteral("A"));
    const QString gone = addCard(3, 10, QStringLiteral("C"));
    // "B" was created before "A", so the expected result shows that position decides the order
    // here, not the name, and that archived cards stay listed.
    test::run(repo.setArchived(archived, true));
    CardsCompanion deleted;
    deleted.deletedAt = std::optional<DateTime>(now());
    test::run(db->update(deleted, Query{QStringLiteral("id = ?"), {gone}, {}, {}}));
    const auto cards = firstEmission<CreditCard>([this](auto onRows) { return repo.watchAll(onRows); });
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, kept);
    EXPECT_EQ(cards[1].id, archived);
    // Deletion does not clear the position, so the row is still at 2, the place it got as third
    // card.
    EXPECT_EQ(byId<CreditCard>(gone).sortOrder, 2);
}

}  // namespace
}  // namespace vorlek
