/*
 * Drives the database's write calls through the fixture's db(), with run() handing back each
 * result or letting its exception out. Writes are refused in two layers: companion validation
 * raises InvalidRowException with a list of fields, while constraints kept by SQLite surface as
 * SqliteException. Accepted rows are read back as typed records or raw columns, to check defaults,
 * partial updates and time texts. Several tests build on rows stored by their earlier statements,
 * so the order inside a test matters, and closing counts show that refused writes left nothing
 * behind.
 */
#include "database_fixture.h"

#include "data/database/invalid_row_exception.h"
#include "data/database/sqlite_exception.h"

namespace vorlek::test {
namespace {

using Writes = DatabaseTest;

// Turns a validation refusal into text, one "field: message" line per failure in the order
// reported, so a whole refusal compares as one string. Just InvalidRowException is caught: a
// SqliteException escapes and fails the test instead of passing for a validation result.
QString failureText(const std::function<void()> &write)
{
    try {
        write();
    } catch (const InvalidRowException &error) {
        QString lines;
        for (const auto &failure : error.failures()) {
            lines += failure.field + QStringLiteral(": ") + failure.message + QLatin1Char('\n');
        }
        return lines;
    }
    return QStringLiteral("<accepted>");
}

// Fills in all the required columns, so a refusal can come just from the id or name the caller
// passes.
AccountsCompanion account(const QString &id, const QString &name)
{
    return AccountsCompanion::insert(id, sampleTime(), sampleTime(), name, AccountType::savings, 0xFF00796B,
        QStringLiteral("savings"));
}

TEST_F(Writes, ValidationNamesEachFailingFieldWithItsExactMessage)
{
    // Starts complete and then loses two things, so that one insert has two failures to report.
    CardsCompanion noCreation = CardsCompanion::insert(QStringLiteral("c"), sampleTime(), sampleTime(),
        QStringLiteral("Cartão"), CardBrand::visa, 1, 0, 1, 31);
    // A default-constructed Value means the column is absent, which is different from a Value
    // holding null.
    noCreation.createdAt = Value<DateTime>();
    noCreation.last4 = QStringLiteral("123");
    struct Case {
        const char *what;
        std::function<void()> write;
        const char *expected;
    };
    // The cases share one database and run in order. The 60-unit name is stored as account "a",
    // which gives the final update a row to change. Length is counted in UTF-16 units: 31 emoji of
    // two units each make 62, over the limit of 60, although a reader sees 31 characters. The last
    // case shows that an update may leave required columns out, where an insert may not.
    const Case cases[] = {
        {"empty name", [&] { run(db().insert(account("a", QString()))); },
            "name: Must at least be 1 characters long.\n"},
        {"61 units", [&] { run(db().insert(account("a", QString(61, QLatin1Char('x'))))); },
            "name: Must at most be 60 characters long.\n"},
        {"60 units", [&] { run(db().insert(account("a", QString(60, QLatin1Char('x'))))); }, "<accepted>"},
        {"surrogate pairs count twice",
            [&] { run(db().insert(account("b", QString::fromUtf8("😀").repeated(31)))); },
            "name: Must at most be 60 characters long.\n"},
        {"missing creation and short last4", [&] { run(db().insert(noCreation)); },
            "createdAt: This value was required, but isn't present\nlast4: Must at least be 4 characters long.\n"},
        {"short date", [&] {
             // "2024-1-05" has nine characters. The message is about length, so the missing zero
             // is caught by the size of the text and not by reading it as a date.
             run(db().insert(TransactionsCompanion::insert(QStringLiteral("t"), sampleTime(), sampleTime(),
                 TransactionType::expense, 100, QStringLiteral("2024-1-05"), TransactionStatus::paid)));
         }, "date: Must at least be 10 characters long.\n"},
        {"long start date", [&] {
             // "2024-01-051" has eleven characters, one more than the column takes.
             run(db().insert(RecurrencesCompanion::insert(QStringLiteral("r"), sampleTime(), sampleTime(),
                 TransactionType::expense, 100, QStringLiteral("a"), RecurrenceFrequency::monthly,
                 QStringLiteral("2024-01-051"))));
         }, "startDate: Must at most be 10 characters long.\n"},
        {"update without required columns",
            [&] { run(db().update(AccountsCompanion{.name = QStringLiteral("Novo")}, Query{})); }, "<accepted>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(failureText(c.write), QLatin1String(c.expected)) << c.what;
    }
    // The refused card must not have reached the table.
    EXPECT_EQ(run(db().count<CreditCard>()), 0);
}

TEST_F(Writes, InvalidRowMessageNamesTheRow)
{
    AppSettingsCompanion row;
    // With just the key set, value and updatedAt both fail and are listed in column order. rowid
    // is absent too but isn't required, so it appears in the row's text and not among the reasons.
    row.key = QStringLiteral("k");
    try {
        run(db().insert(row));
        FAIL();
    } catch (const InvalidRowException &error) {
        // message() is the fixed text in Portuguese, while toString() carries the detail about the
        // row and its failures.
        EXPECT_EQ(error.message(), QStringLiteral("O banco de dados recusou um registro inválido."));
        EXPECT_EQ(error.toString(),
            QStringLiteral("InvalidRowException: Sorry, AppSettingsCompanion(key: Value(k), value: Value.absent(), "
                           "updatedAt: Value.absent(), rowid: Value.absent()) cannot be used for that because: \n"
                           "• value: This value was required, but isn't present\n"
                           "• updatedAt: This value was required, but isn't present\n"));
    }
}

// The detail goes to the debug output, and a setting's value can be the cloud copy's token.
TEST_F(Writes, ARefusedSettingNeverCarriesItsValueIntoTheDetail)
{
    // updatedAt stays unset so that validation refuses the row and produces a detail text to
    // inspect.
    AppSettingsCompanion row;
    row.key = QStringLiteral("sync_refresh_token");
    row.value = QStringLiteral("1//segredo-do-google");
    try {
        run(db().insert(row));
        FAIL();
    } catch (const InvalidRowException &error) {
        // The key has to stay in the text, or the detail would no longer tell which setting was
        // refused.
        EXPECT_TRUE(error.toString().contains(QStringLiteral("sync_refresh_token")));
        // Looking for a fragment also catches a value that was merely shortened.
        EXPECT_FALSE(error.toString().contains(QStringLiteral("segredo")));
    }
}

// The rows here pass companion validation and are refused by SQLite, hence the other exception
// type.
TEST_F(Writes, SqlChecksAndReferencesAreLeftToTheDatabase)
{
    insertAccount(QStringLiteral("a1"));
    // The id is built from the three numbers, so no two cards here share one and a refusal can't
    // be a duplicate key in disguise. Note the order: the lambda takes closing, due, limit, but
    // insert() wants the limit first.
    const auto card = [](qint64 closing, qint64 due, qint64 limit) {
        return CardsCompanion::insert(QStringLiteral("c%1%2%3").arg(closing).arg(due).arg(limit), sampleTime(),
            sampleTime(), QStringLiteral("Cartão"), CardBrand::visa, 1, limit, closing, due);
    };
    // Day 1, day 31 and limit 0 are the accepted extremes. This card is also the row that the
    // update below tries to break, and the one counted at the end.
    run(db().insert(card(1, 31, 0)));
    // Each card breaks one bound: closing day 0 and 32, due day 0 and 32, and a limit of -1.
    for (const auto &bad : {card(0, 10, 0), card(32, 10, 0), card(10, 0, 0), card(10, 32, 0), card(5, 5, -1)}) {
        EXPECT_THROW(run(db().insert(bad)), SqliteException);
    }
    EXPECT_THROW(run(db().update(CardsCompanion{.closingDay = 32}, Query{})), SqliteException);
    auto paying = card(2, 2, 2);
    // No account has this id, so the reference fails while the card's own numbers are valid.
    paying.paymentAccountId = QStringLiteral("missing");
    EXPECT_THROW(run(db().insert(paying)), SqliteException);

    auto zero = TransactionsCompanion::insert(QStringLiteral("t0"), sampleTime(), sampleTime(),
        TransactionType::expense, 0, QStringLiteral("2025-03-01"), TransactionStatus::paid);
    EXPECT_THROW(run(db().insert(zero)), SqliteException);
    auto orphan = TransactionsCompanion::insert(QStringLiteral("t1"), sampleTime(), sampleTime(),
        TransactionType::expense, 10, QStringLiteral("2025-03-01"), TransactionStatus::paid);
    orphan.categoryId = QStringLiteral("no-such-category");
    EXPECT_THROW(run(db().insert(orphan)), SqliteException);
    TransactionsCompanion noStatus = TransactionsCompanion::insert(QStringLiteral("t2"), sampleTime(), sampleTime(),
        TransactionType::expense, 10, QStringLiteral("2025-03-01"), TransactionStatus::paid);
    // Unlike createdAt in the first test, a missing status gets past validation, and SQLite is the
    // one to refuse it.
    noStatus.status = Value<TransactionStatus>();
    EXPECT_THROW(run(db().insert(noStatus)), SqliteException);
    auto entry = GoalEntriesCompanion::insert(QStringLiteral("e"), sampleTime(), sampleTime(), QStringLiteral("g"),
        0, QStringLiteral("2024-01-05"));
    EXPECT_THROW(run(db().insert(entry)), SqliteException);
    // A check runs just for rows that a statement touches, so this needs the account a1 inserted
    // at the top.
    EXPECT_THROW(run(db().customStatement(QStringLiteral("UPDATE accounts SET archived = 2"))), SqliteException);
    EXPECT_EQ(run(db().count<TransactionRecord>()), 0);
    EXPECT_EQ(run(db().count<CreditCard>()), 1);
}

TEST_F(Writes, InsertFormsLeaveDefaultsToTheDatabase)
{
    insertAccount(QStringLiteral("a1"));
    // Reads back columns that the insert never mentioned, so their values show what the table
    // fills in.
    const Account stored = run(db().single<Account>(Query{.where = QStringLiteral("id = ?"), .args = {QStringLiteral("a1")}}));
    EXPECT_EQ(stored.initialBalanceCents, 0);
    EXPECT_FALSE(stored.archived);
    EXPECT_EQ(stored.sortOrder, 0);
    EXPECT_FALSE(stored.deletedAt);
    EXPECT_EQ(stored.color, 0xFF1E88E5u);

    run(db().insert(TransactionsCompanion::insert(QStringLiteral("t"), sampleTime(), sampleTime(),
        TransactionType::cardPayment, 10, QStringLiteral("2025-03-01"), TransactionStatus::pending)));
    // The raw query shows the text kept for the enum, its enumerator's name, before the typed read
    // below maps it back.
    const auto rows = run(db().customSelect(QStringLiteral("SELECT type, description, payment_method FROM transactions")));
    EXPECT_EQ(rows.at(0).text(QStringLiteral("type")), QStringLiteral("cardPayment"));
    const TransactionRecord t = run(db().single<TransactionRecord>(Query{}));
    // A null QString equals an empty one, so this accepts either. paymentMethod and accountId, by
    // contrast, must come back as empty optionals.
    EXPECT_EQ(t.description, QString());
    EXPECT_EQ(t.notes, QString());
    EXPECT_FALSE(t.paymentMethod);
    EXPECT_FALSE(t.accountId);
    EXPECT_EQ(t.type, TransactionType::cardPayment);

    run(db().insert(RecurrencesCompanion::insert(QStringLiteral("r"), sampleTime(), sampleTime(),
        TransactionType::income, 1, QStringLiteral("a1"), RecurrenceFrequency::weekly, QStringLiteral("2025-03-01"))));
    EXPECT_EQ(run(db().single<Recurrence>(Query{})).interval, 1);
}

TEST_F(Writes, UpsertsAndPartialUpdatesTouchExactlyTheirColumns)
{
    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("theme"), QStringLiteral("dark"), sampleTime())));
    // The same key makes this replace the first row. sampleTime(9) is nine microseconds later, so
    // the check on updatedAt also proves that digits below the millisecond survive storage.
    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("theme"), QStringLiteral("light"), sampleTime(9))));
    const AppSetting setting = run(db().single<AppSetting>(Query{}));
    EXPECT_EQ(setting.value, QStringLiteral("light"));
    EXPECT_EQ(setting.updatedAt, sampleTime(9));

    insertAccount(QStringLiteral("a1"));
    run(db().update(AccountsCompanion{.deletedAt = sampleTime(5)}, Query{}));
    // deletedAt isn't set in this companion, so the stamp written just before has to survive.
    run(db().update(AccountsCompanion{.name = QStringLiteral("Outra")}, Query{}));
    EXPECT_EQ(run(db().single<Account>(Query{})).deletedAt, sampleTime(5));
    // A companion with no column set has nothing to write and reports 0 rows. With nullopt,
    // deletedAt is present and null, so one row is updated and the stamp is cleared.
    EXPECT_EQ(run(db().update(AccountsCompanion{}, Query{})), 0);
    EXPECT_EQ(run(db().update(AccountsCompanion{.deletedAt = std::nullopt}, Query{})), 1);
    EXPECT_FALSE(run(db().single<Account>(Query{})).deletedAt);

    // A whole record written as an upsert replaces every column, nulls included.
    run(db().update(AccountsCompanion{.deletedAt = sampleTime(5)}, Query{}));
    Account record = run(db().single<Account>(Query{}));
    // The null must be written out: if the upsert skipped it, the old stamp would stay and the
    // comparison with record would fail.
    record.deletedAt.reset();
    record.sortOrder = 7;
    run(db().upsert(record));
    EXPECT_EQ(run(db().single<Account>(Query{})), record);
    EXPECT_EQ(run(db().count<Account>()), 1);
}

TEST_F(Writes, StoredTextsReadAsTheirZonesAndBadNamesFailTheirRow)
{
    // Both texts name the same instant: 11:05 at -03:00 is 14:05 UTC, and a text without a zone is
    // read as UTC.
    run(db().customStatement(QStringLiteral("INSERT INTO app_settings VALUES ('a', 'x', '2025-03-01T11:05:09.120 -03:00'), "
                                            "('b', 'y', '2025-03-01T14:05:09.120')")));
    // Sorting by key fixes which row is settings[0].
    const auto settings = run(db().select<AppSetting>(Query{.orderBy = QStringLiteral("key")}));
    EXPECT_FALSE(settings[0].updatedAt.isUtc());
    EXPECT_EQ(settings[0].updatedAt.toUtc(), sampleTime());
    EXPECT_EQ(settings[1].updatedAt, sampleTime());

    insertAccount(QStringLiteral("a1"));
    // The table accepts this spelling, but it matches no AccountType. A list read drops the row
    // and carries on, while single() reports the bad name as ArgumentError.
    run(db().customStatement(QStringLiteral("UPDATE accounts SET type = 'Checking'")));
    EXPECT_TRUE(run(db().select<Account>()).empty());
    EXPECT_THROW(run(db().single<Account>(Query{})), ArgumentError);
}

// The ordering function maps every stored form to its instant and never fails a query.
TEST_F(Writes, StampOrderingFunctionGivesTheInstantOrNull)
{
    // Columns 0 to 3 are readable stamps: UTC, UTC with microseconds, an offset and no zone.
    // Columns 4 to 6 are a word, NULL and a number, which must give null without failing the
    // statement.
    const auto rows = run(db().customSelect(QStringLiteral(
        "SELECT stamp_micros('2025-03-01T14:05:09.120Z'), stamp_micros('2025-03-01T14:05:09.120457Z'), "
        "stamp_micros('2025-03-01T11:05:09.120 -03:00'), stamp_micros('2025-03-01T14:05:09.120'), "
        "stamp_micros('ontem'), stamp_micros(NULL), stamp_micros(42)")));
    const Row &row = rows.at(0);
    EXPECT_EQ(std::get<qint64>(row.at(0)), sampleTime().microsecondsSinceEpoch());
    EXPECT_EQ(std::get<qint64>(row.at(1)), sampleTime(457).microsecondsSinceEpoch());
    EXPECT_EQ(std::get<qint64>(row.at(2)), sampleTime().microsecondsSinceEpoch());
    EXPECT_EQ(std::get<qint64>(row.at(3)), sampleTime().microsecondsSinceEpoch());
    for (int column = 4; column < 7; ++column) {
        EXPECT_TRUE(isNull(row.at(column))) << column;
    }
}

TEST_F(Writes, TransactionsAndBatchesAreAllOrNothing)
{
    // The second insert repeats the id and fails, and the rollback must take the first one with
    // it. The batch below repeats the pattern, and one count of 0 covers both.
    EXPECT_THROW(run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a1"), QStringLiteral("Um")));
        tx.insert(account(QStringLiteral("a1"), QStringLiteral("Duplicado")));
    })),
        SqliteException);
    Batch batch;
    batch.insert(account(QStringLiteral("a2"), QStringLiteral("Dois")));
    batch.insert(account(QStringLiteral("a2"), QStringLiteral("Dois de novo")));
    EXPECT_THROW(run(db().batch(std::move(batch))), SqliteException);
    EXPECT_EQ(run(db().count<Account>()), 0);

    // The lambda's return value becomes the transaction's result. Its count already sees its own
    // rows, a3 and the a4 written by the nested batch, hence 2.
    const qint64 inserted = run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a3"), QStringLiteral("Três")));
        Batch inner;
        inner.insert(account(QStringLiteral("a4"), QStringLiteral("Quatro")));
        tx.run(inner);
        return tx.count<Account>();
    }));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(run(db().deleteWhere<Account>(Query{.where = QStringLiteral("id = ?"), .args = {QStringLiteral("a3")}})), 1);
    // With no matching row single() throws StateError, whereas singleOrNull() answers with an
    // empty optional.
    EXPECT_THROW(run(db().single<Account>(Query{.where = QStringLiteral("id = 'none'")})), StateError);
    EXPECT_FALSE(run(db().singleOrNull<Account>(Query{.where = QStringLiteral("id = 'none'")})));
}

}  // namespace
}  // namespace vorlek::test
