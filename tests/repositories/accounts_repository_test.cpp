/*
 * Runs the account repository against the fixture's database and reads the stored rows back to
 * check them. Accounts are added through a fixture helper, then changed through the repository, or
 * directly through the database when a test needs a state such as equal sort positions. Deletion
 * is soft: the row stays readable by id with a deletion stamp, so later checks can still look at
 * it. Stamps are compared with the fixture's clock, which the tests here leave still.
 */
#include "data/repositories/accounts_repository.h"
#include "data/repositories/transactions_repository.h"
#include "repository_fixture.h"

namespace vorlek {
namespace {

class AccountsRepositoryTest : public test::RepositoryTest {
protected:
    AccountsRepositoryTest() : repo(*db) {}
    AccountsRepository repo;
};

TEST_F(AccountsRepositoryTest, CreateTrimsAndSortsAfterDeletedRows)
{
    const QString first = addAccount(QStringLiteral("  Nubank  "));
    EXPECT_EQ(byId<Account>(first).name, "Nubank");
    EXPECT_TRUE(test::run(repo.remove(first)));
    const QString second = addAccount(QStringLiteral("Itaú"));
    // The deleted row keeps position 0 and still counts, so the next account gets 1 instead of
    // reusing 0.
    EXPECT_EQ(byId<Account>(second).sortOrder, 1);
    EXPECT_EQ(byId<Account>(second).createdAt, now());
}

TEST_F(AccountsRepositoryTest, WatchOrdersBySortOrderThenByteOrderOfNames)
{
    const QString a = addAccount(QStringLiteral("b"));
    const QString b = addAccount(QStringLiteral("Á"));
    const QString c = addAccount(QStringLiteral("Z"));
    const QString gone = addAccount(QStringLiteral("A"));
    AccountsCompanion sameOrder;
    // Left alone, the accounts would keep the positions given at creation and the names would
    // never be compared. With 0 in all three, the name decides: "Z" starts with byte 0x5A, "b"
    // with 0x62 and "Á" with 0xC3.
    sameOrder.sortOrder = 0;
    for (const QString &id : {a, b, c}) {
        test::run(db->update(sameOrder, Query{QStringLiteral("id = ?"), {id}, {}, {}}));
    }
    // Archiving must not take an account off the list, so "Z" is still expected below, while the
    // deleted "A" is not.
    test::run(repo.setArchived(c, true));
    EXPECT_TRUE(test::run(repo.remove(gone)));
    const auto rows = firstEmission<Account>([this](auto onRows) { return repo.watchAll(onRows); });
    QStringList names;
    for (const auto &row : rows) {
        names << row.name;
    }
    // Byte order: capitals, then small letters, then accented letters.
    EXPECT_EQ(names, QStringList({"Z", "b", "Á"}));
}

TEST_F(AccountsRepositoryTest, DeleteRefusedWhileALiveEntryUsesTheAccount)
{
    const QString source = addAccount(QStringLiteral("Origem"));
    const QString target = addAccount(QStringLiteral("Destino"));
    TransactionDraft move;
    move.type = TransactionType::transfer;
    move.amountCents = 5000;
    move.date = QStringLiteral("2025-06-10");
    move.accountId = source;
    move.toAccountId = target;
    TransactionsRepository transactions(*db);
    const QString id = test::run(transactions.create(move));
    // The account is held here by the receiving side of the transfer. A refusal comes back as
    // false, with no exception, and leaves the row without a deletion stamp.
    EXPECT_FALSE(test::run(repo.remove(target)));
    EXPECT_FALSE(byId<Account>(target).deletedAt);
    // Once the transfer is itself deleted it no longer holds the account, so the same call now
    // succeeds.
    test::run(transactions.remove(id));
    EXPECT_TRUE(test::run(repo.remove(target)));
    EXPECT_EQ(byId<Account>(target).deletedAt, now());
}

TEST_F(AccountsRepositoryTest, EditKeepsArchiveAndOrder)
{
    const QString id = addAccount(QStringLiteral("Conta"));
    test::run(repo.setArchived(id, true));
    AccountFields fields;
    fields.name = QStringLiteral(" Reserva ");
    fields.type = AccountType::investment;
    fields.icon = QStringLiteral("invest");
    fields.color = 0xFF00796B;
    fields.initialBalanceCents = -1500;
    test::run(repo.edit(id, fields));
    const auto stored = byId<Account>(id);
    EXPECT_EQ(stored.name, "Reserva");
    EXPECT_EQ(stored.type, AccountType::investment);
    EXPECT_EQ(stored.initialBalanceCents, -1500);
    EXPECT_EQ(stored.color, 0xFF00796Bu);
    // The edited fields carry neither the archive flag nor the position, so both must come through
    // the edit unchanged.
    EXPECT_TRUE(stored.archived);
    EXPECT_EQ(stored.sortOrder, 0);
}

}  // namespace
}  // namespace vorlek
