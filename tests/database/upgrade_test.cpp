/*
 * Checks that files of schema versions 1 to 4 open as version 5 with their rows kept, and that a
 * failed step leaves the file as it was. buildFixture() writes an old file through a raw
 * connection, opening it as a profile database runs the upgrade, and a raw connection then
 * inspects the result. Two tests plant an index whose name collides with one a step creates, then
 * drop it and open again. Raw handles are scoped so that they close before the database opens.
 */
#include "database_fixture.h"

#include "data/database/schema.h"

namespace vorlek::test {
namespace {

using Upgrades = DatabaseTest;

// A file of an older version with one account, one category and two transactions.
void buildFixture(const QString &path, int version)
{
    RawFile file(path);
    file.execAll(schema::frozenSchemaStatements(version));
    // The inserts name their columns, so the same statements fit each old version, whatever
    // columns it has beyond these, and the rest take their defaults.
    file.exec("INSERT INTO accounts (id, created_at, updated_at, name, type, color, icon) VALUES "
              "('a1', '2024-01-01T10:00:00.000Z', '2024-01-02T10:00:00.000Z', 'Conta', 'checking', 4294201630, 'bank');");
    file.exec("INSERT INTO categories (id, created_at, updated_at, name, kind, icon, color) VALUES "
              "('k1', '2024-01-01T10:00:00.000Z', '2024-01-01T10:00:00.000Z', 'Mercado', 'expense', 'grocery', 1);");
    file.exec("INSERT INTO transactions (id, created_at, updated_at, type, amount_cents, date, category_id, account_id, "
              "status) VALUES ('t1', '2024-01-03T10:00:00.123456Z', '2024-01-03T10:00:00.123Z', 'expense', 1990, "
              "'2024-01-03', 'k1', 'a1', 'paid'), ('t2', '2024-01-04T10:00:00.000Z', '2024-01-04T10:00:00.000Z', "
              "'income', 5000, '2024-01-04', NULL, 'a1', 'pending');");
    file.exec("INSERT INTO app_settings VALUES ('theme', 'dark', '2024-01-01T10:00:00.000Z');");
    // The version number is what the raw checks later read to see how far an upgrade got: 5 after
    // success, the starting version after a failure.
    file.exec("PRAGMA user_version = " + std::to_string(version) + ";");
}

std::vector<std::string> columnsOf(RawFile &file, const std::string &table)
{
    std::vector<std::string> names;
    for (int i = 0;; ++i) {
        const std::string name =
            file.text("SELECT name FROM pragma_table_info('" + table + "') WHERE cid = " + std::to_string(i));
        if (name == "<none>") {
            return names;
        }
        names.push_back(name);
    }
}

TEST_F(Upgrades, EveryOlderVersionReachesFiveWithRowsAndIndexesIntact)
{
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const QString file = folder.file(QStringLiteral("old.db"));
        buildFixture(file, version);
        auto database = run(openProfileDatabase(file, testKey, _clock));

        const auto transactions = run(database->select<TransactionRecord>(Query{.orderBy = QStringLiteral("id")}));
        ASSERT_EQ(transactions.size(), 2u);
        // The six fractional digits must survive the upgrade; t2 covers the stamp with three.
        EXPECT_EQ(transactions[0].createdAt, DateTime::parseStoredText(QStringLiteral("2024-01-03T10:00:00.123456Z")));
        EXPECT_EQ(transactions[0].amountCents, 1990);
        EXPECT_EQ(transactions[0].categoryId, QStringLiteral("k1"));
        EXPECT_EQ(transactions[1].status, TransactionStatus::pending);
        EXPECT_EQ(transactions[1].accountId, QStringLiteral("a1"));
        EXPECT_FALSE(transactions[0].paymentMethod);
        EXPECT_FALSE(transactions[0].cardId);
        EXPECT_FALSE(transactions[0].recurrenceId);
        // The count stays at the fixture's one category, so an upgrade must not add starting
        // categories to an old file.
        EXPECT_EQ(run(database->count<Category>()), 1);
        EXPECT_EQ(run(database->single<Account>(Query{})).color, 0xFFF4511Eu);
        EXPECT_EQ(run(database->count<Recurrence>()) + run(database->count<CreditCard>()) + run(database->count<Budget>())
                + run(database->count<Goal>()) + run(database->count<GoalEntry>()),
            0);

        // After the upgrade a transaction may go without account and foreign keys hold.
        auto cardless = TransactionsCompanion::insert(QStringLiteral("t3"), sampleTime(), sampleTime(),
            TransactionType::expense, 1, QStringLiteral("2025-03-01"), TransactionStatus::paid);
        run(database->insert(cardless));
        // A new id makes the unknown card the only reason for the second insert to fail; with t3
        // again, the duplicate key would do it.
        cardless.id = QStringLiteral("t4");
        cardless.cardId = QStringLiteral("missing");
        EXPECT_ANY_THROW(run(database->insert(cardless)));
        run(database->close());

        RawFile raw(file);
        EXPECT_EQ(raw.number("PRAGMA user_version"), 5);
        EXPECT_EQ(raw.number("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_transactions_%'"), 3);
        // Version 1 has 13 columns, as the rollback test below checks, and the upgrade brings them
        // to 22 with payment_method last.
        EXPECT_EQ(columnsOf(raw, "transactions").size(), 22u);
        EXPECT_EQ(columnsOf(raw, "transactions").back(), "payment_method");
        EXPECT_EQ(raw.text("SELECT name FROM sqlite_master WHERE name LIKE 'tmp_for_copy_%'"), "<none>");
    }
}

TEST_F(Upgrades, InterruptedStepIsRolledBackAndResumedAtTheNextOpen)
{
    // An index of the name the step creates makes it fail after its columns were added.
    buildFixture(path(), 1);
    {
        RawFile file(path());
        file.exec("CREATE INDEX idx_transactions_recurrence ON accounts (name);");
    }
    EXPECT_ANY_THROW(open());
    {
        RawFile file(path());
        // Version, column count and missing recurrences table together show that the whole step
        // was undone, not just the statement that failed.
        EXPECT_EQ(file.number("PRAGMA user_version"), 1);
        EXPECT_EQ(columnsOf(file, "transactions").size(), 13u);
        EXPECT_EQ(file.text("SELECT name FROM sqlite_master WHERE name = 'recurrences'"), "<none>");
        file.exec("DROP INDEX idx_transactions_recurrence;");
    }
    auto database = open();
    EXPECT_EQ(run(database->count<TransactionRecord>()), 2);
    run(database->close());
}

TEST_F(Upgrades, StepThreeToFourFailingAfterBudgetsOpensFromThreeAgain)
{
    buildFixture(path(), 3);
    {
        RawFile file(path());
        // Tables and indexes share one namespace in SQLite, so an index called goals blocks the
        // creation of the goals table. The budgets table made earlier in the same step must vanish
        // with it.
        file.exec("CREATE INDEX goals ON accounts (name);");
    }
    EXPECT_ANY_THROW(open());
    {
        RawFile file(path());
        EXPECT_EQ(file.number("PRAGMA user_version"), 3);
        EXPECT_EQ(file.text("SELECT name FROM sqlite_master WHERE name = 'budgets'"), "<none>");
        file.exec("DROP INDEX goals;");
    }
    auto database = open();
    EXPECT_EQ(run(database->count<Goal>()), 0);
    run(database->close());
}

TEST_F(Upgrades, VersionFourGainsOnlyThePaymentMethod)
{
    buildFixture(path(), 4);
    std::string before;
    {
        RawFile file(path());
        // group_concat skips the automatic indexes, whose sql is null. Filtering by tbl_name
        // leaves out the transactions table and its indexes, so the text must be the same before
        // and after.
        before = file.text("SELECT group_concat(sql, ';') FROM sqlite_master WHERE tbl_name <> 'transactions'");
    }
    auto database = open();
    run(database->close());
    RawFile file(path());
    EXPECT_EQ(file.text("SELECT group_concat(sql, ';') FROM sqlite_master WHERE tbl_name <> 'transactions'"), before);
}

TEST(MigrationSteps, UnknownVersionIsRefused)
{
    sqlite3 *handle = nullptr;
    sqlite3_open(":memory:", &handle);
    // The guard outlives the session declared inside the try block, so the handle is closed after
    // the session is gone.
    const auto close = qScopeGuard([&] { sqlite3_close(handle); });
    try {
        SqlSession session(handle);
        (void)schema::runMigrationStep(session, 7);
        // FAIL() returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.detail(), QStringLiteral("Unknown migration from 7"));
    }
}

}  // namespace
}  // namespace vorlek::test
