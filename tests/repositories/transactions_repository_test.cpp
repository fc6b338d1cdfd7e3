/*
 * Runs the transactions repository against the fixture's database and reads the rows back to see
 * what each call left there. The tests share two accounts and a category, and build their entries
 * from drafts that they alter one field at a time. Time comes from the fixture's clock, which the
 * tests advance by hand wherever two stamps must differ. Each repository call is run to its end
 * before the next begins, so the order of statements is the order of writes.
 */
#include "data/repositories/transactions_repository.h"
#include "repository_fixture.h"

#include "core/errors.h"

#include <QHash>

namespace vorlek {
namespace {

class TransactionsRepositoryTest : public test::RepositoryTest {
protected:
    // The base class is constructed first, so db and the add helpers can already be used here; the
    // members then follow in the order they are declared.
    TransactionsRepositoryTest() : repo(*db), account(addAccount()), other(addAccount(QStringLiteral("Poupança"))), category(addCategory()) {}

    TransactionsRepository repo;
    QString account;
    QString other;
    QString category;
};

TEST_F(TransactionsRepositoryTest, CreateStoresTrimmedTextsAndTheTransferRule)
{
    // An expense carrying a destination account, which must not reach the row. The description is
    // trimmed at both ends, line break included, and notes made only of blanks end up empty.
    auto spending = expenseDraft(account, category);
    spending.description = QStringLiteral("  Mercado \n");
    spending.notes = QStringLiteral("   ");
    spending.toAccountId = other;
    spending.paymentMethod = PaymentMethod::pix;
    const auto stored = byId<TransactionRecord>(test::run(repo.create(spending)));
    EXPECT_EQ(stored.description, "Mercado");
    EXPECT_EQ(stored.notes, "");
    EXPECT_EQ(stored.toAccountId, std::nullopt);
    EXPECT_EQ(stored.categoryId, category);
    EXPECT_EQ(stored.paymentMethod, PaymentMethod::pix);
    EXPECT_EQ(stored.createdAt, now());
    EXPECT_EQ(stored.updatedAt, now());
    EXPECT_EQ(stored.recurrenceId, std::nullopt);
    EXPECT_EQ(stored.cardId, std::nullopt);

    // The same draft with only its type changed: now the destination is kept, while the category
    // and the payment method are dropped.
    auto move = spending;
    move.type = TransactionType::transfer;
    const auto transfer = byId<TransactionRecord>(test::run(repo.create(move)));
    EXPECT_EQ(transfer.categoryId, std::nullopt);
    EXPECT_EQ(transfer.paymentMethod, std::nullopt);
    EXPECT_EQ(transfer.toAccountId, other);
}

TEST_F(TransactionsRepositoryTest, RefusalsWriteNothing)
{
    // An entry on a card is refused here even though its amount and date are valid; the message
    // sends the caller to the repository that handles purchases.
    auto card = expenseDraft(account, category);
    card.accountId.reset();
    card.cardId = QStringLiteral("k1");
    auto zero = expenseDraft(account, category);
    zero.amountCents = 0;
    const std::pair<TransactionDraft, QString> cases[] = {
        {card, QStringLiteral("Use CardsRepository.createPurchase para compras no cartão.")},
        {zero, QStringLiteral("Informe um valor maior que zero.")},
    };
    for (const auto &[draft, message] : cases) {
        // Caught by hand because the text of the error is checked too, which EXPECT_THROW cannot
        // do. ADD_FAILURE covers the case where the call returns normally.
        try {
            test::run(repo.create(draft));
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    EXPECT_TRUE(all<TransactionRecord>().empty());
}

TEST_F(TransactionsRepositoryTest, EditKeepsSeriesCardAndInstallmentFields)
{
    const QString id = test::run(repo.create(expenseDraft(account, category)));
    // A draft is not the source of these two values, so they are written straight through the
    // database; the edit below must leave them as they are.
    TransactionsCompanion linked;
    linked.invoiceMonth = std::optional<QString>(QStringLiteral("2025-07"));
    linked.dueDate = std::optional<QString>(QStringLiteral("2025-06-01"));
    test::run(db->update(linked, Query{QStringLiteral("id = ?"), {id}, {}, {}}));
    // Without this step both stamps of the row would be equal and the final comparison could not
    // tell an edit that moves updatedAt from one that does not.
    clock->advanceMicroseconds(1000);

    auto changed = expenseDraft(account, category, QStringLiteral("2025-06-12"), 9900);
    changed.status = TransactionStatus::pending;
    test::run(repo.edit(id, changed));
    const auto stored = byId<TransactionRecord>(id);
    EXPECT_EQ(stored.amountCents, 9900);
    EXPECT_EQ(stored.date, "2025-06-12");
    EXPECT_EQ(stored.status, TransactionStatus::pending);
    EXPECT_EQ(stored.invoiceMonth, "2025-07");
    EXPECT_EQ(stored.dueDate, "2025-06-01");
    EXPECT_EQ(stored.updatedAt, now());
    EXPECT_LT(stored.createdAt, stored.updatedAt);
}

TEST_F(TransactionsRepositoryTest, MarkPaidMakesTheScheduledDateTheDueDate)
{
    auto bill = expenseDraft(account, category, QStringLiteral("2025-03-10"));
    bill.status = TransactionStatus::pending;
    const QString id = test::run(repo.create(bill));

    // The first payment moves the scheduled day, 2025-03-10, into dueDate and puts the day of
    // payment, 2025-03-12, in its place. Account and amount are taken from the settlement.
    test::run(repo.markPaid(byId<TransactionRecord>(id), Settlement{other, 2600, QStringLiteral("2025-03-12")}));
    auto paid = byId<TransactionRecord>(id);
    EXPECT_EQ(paid.status, TransactionStatus::paid);
    EXPECT_EQ(paid.date, "2025-03-12");
    EXPECT_EQ(paid.dueDate, "2025-03-10");
    EXPECT_EQ(paid.accountId, other);
    EXPECT_EQ(paid.amountCents, 2600);

    // This record already has a due date, so paying it again must not overwrite 2025-03-10 with
    // the 2025-03-12 now held in date.
    test::run(repo.markPaid(paid, Settlement{other, 2600, QStringLiteral("2025-03-15")}));
    EXPECT_EQ(byId<TransactionRecord>(id).dueDate, "2025-03-10");
}

TEST_F(TransactionsRepositoryTest, MarkPaidRefusals)
{
    // A pending transfer from account to other, which gives the settlement a destination to
    // collide with.
    auto move = expenseDraft(account, category);
    move.type = TransactionType::transfer;
    move.toAccountId = other;
    move.status = TransactionStatus::pending;
    const auto entry = byId<TransactionRecord>(test::run(repo.create(move)));
    // The account is the original one, so the zero amount is the only reason to refuse.
    EXPECT_THROW(test::run(repo.markPaid(entry, Settlement{account, 0, QStringLiteral("2025-06-11")})), ArgumentError);
    try {
        // Here the amount is valid, but paying from the destination account would make both ends
        // of the transfer the same.
        test::run(repo.markPaid(entry, Settlement{other, 100, QStringLiteral("2025-06-11")}));
        ADD_FAILURE() << "accepted";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), "A conta de origem e a de destino precisam ser diferentes.");
    }
    // Compares the whole record, so a refusal that had changed the status, the account or
    // updatedAt would show.
    EXPECT_EQ(byId<TransactionRecord>(entry.id), entry);
}

TEST_F(TransactionsRepositoryTest, WatchListsLiveEntriesNewestFirst)
{
    const QString older = test::run(repo.create(expenseDraft(account, category, QStringLiteral("2025-06-01"))));
    const QString first = test::run(repo.create(expenseDraft(account, category)));
    // The entries on either side share the default date, so creation time has to decide between
    // them; at the same instant their order would not be settled.
    clock->advanceMicroseconds(1000);
    const QString second = test::run(repo.create(expenseDraft(account, category)));
    const QString gone = test::run(repo.create(expenseDraft(account, category, QStringLiteral("2025-06-20"))));
    test::run(repo.remove(gone));

    const auto rows = firstEmission<TransactionRecord>([this](auto onRows) { return repo.watchAll(onRows); });
    QStringList ids;
    for (const auto &row : rows) {
        ids << row.id;
    }
    EXPECT_EQ(ids, QStringList({second, first, older}));
    // Removal only marks the row: it leaves the watched list but can still be read by id, with
    // deletedAt and updatedAt set to the same moment.
    const auto deleted = byId<TransactionRecord>(gone);
    EXPECT_EQ(deleted.deletedAt, now());
    EXPECT_EQ(deleted.updatedAt, now());
}

// Stored text does not sort as time: ".120Z" sorts after ".120457Z", and a stamp kept with
// an offset would sort by its local clock.
TEST_F(TransactionsRepositoryTest, WatchOrdersEntriesOfOneDayByTheInstantOfCreation)
{
    // The base is 14:05:09.120 UTC, and the others fall at .120457, .300 and .500 of the same
    // second. Newest first is therefore local, later, micros, millis, although they are created in
    // another order.
    const DateTime base = DateTime::fromUtc(QDate(2025, 6, 10), QTime(14, 5, 9, 120));
    const struct {
        const char *name;
        DateTime createdAt;
    } entries[] = {
        {"millis", base},
        {"micros", base.addMicroseconds(457)},
        {"local", base.addMicroseconds(380'000).toLocal()},
        {"later", base.addMicroseconds(180'000)},
    };
    // Ids are made by the repository, so this map turns the watched rows back into readable names.
    QHash<QString, QString> nameOf;
    for (const auto &entry : entries) {
        const QString id = test::run(repo.create(expenseDraft(account, category)));
        // create() stamps the row from the clock, so the wanted instant is put in afterwards by
        // writing the whole record again.
        TransactionRecord row = byId<TransactionRecord>(id);
        row.createdAt = entry.createdAt;
        test::run(db->upsert(row));
        nameOf.insert(id, QString::fromLatin1(entry.name));
    }
    const auto rows = firstEmission<TransactionRecord>([this](auto onRows) { return repo.watchAll(onRows); });
    QStringList names;
    for (const auto &row : rows) {
        names << nameOf.value(row.id);
    }
    EXPECT_EQ(names, QStringList({"local", "later", "micros", "millis"}));
}

TEST_F(TransactionsRepositoryTest, UnknownIdsChangeNothing)
{
    // Neither call throws for an id that does not exist, and the edit must not insert a row in its
    // place.
    test::run(repo.edit(QStringLiteral("nada"), expenseDraft(account, category)));
    test::run(repo.remove(QStringLiteral("nada")));
    EXPECT_TRUE(all<TransactionRecord>().empty());
}

}  // namespace
}  // namespace vorlek
