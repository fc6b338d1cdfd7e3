/*
 * Exercises a profile's database file from creation to close: schema and seeding, keys, versions,
 * failures and their messages. Set-up runs with the first statement, not when the object is made,
 * so errors of opening come out of run(). The tests work on the file at path(): db() opens it on
 * demand with the right key, closeDb() lets it be opened afresh, and RawFile or direct SQLite
 * calls prepare or inspect it while no AppDatabase holds it open.
 */
#include "database_fixture.h"

#include "core/errors.h"
#include "data/database/file_key.h"
#include "data/database/sqlite_exception.h"
#include "support/read_only_folder.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <functional>

namespace vorlek::test {
namespace {

using ProfileDatabase = DatabaseTest;

TEST_F(ProfileDatabase, NewFileHasTheSchemaTheDefaultCategoriesAndForeignKeysOn)
{
    const auto foreignKeys = run(db().customSelect(QStringLiteral("PRAGMA foreign_keys")));
    EXPECT_EQ(std::get<qint64>(foreignKeys.at(0).at(0)), 1);
    const auto version = run(db().customSelect(QStringLiteral("PRAGMA user_version")));
    EXPECT_EQ(std::get<qint64>(version.at(0).at(0)), 5);
    // Ordering by rowid lists the objects as they were created, so the order of creation is
    // checked too. The filter leaves out SQLite's own objects, such as automatic indexes.
    const auto objects = run(db().customSelect(
        QStringLiteral("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid")));
    QStringList names;
    for (const Row &row : objects) {
        names << row.text(QStringLiteral("type")) + QLatin1Char(' ') + row.text(QStringLiteral("name"));
    }
    EXPECT_EQ(names,
        QStringList({"table accounts", "table categories", "table cards", "table recurrences", "table transactions",
            "table budgets", "table goals", "table goal_entries", "table app_settings", "index idx_transactions_date",
            "index idx_transactions_account", "index idx_transactions_recurrence"}));

    const auto categories = run(db().select<Category>(Query{.orderBy = QStringLiteral("sort_order")}));
    ASSERT_EQ(categories.size(), 15u);
    QSet<QString> ids;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categories[i].sortOrder, static_cast<qint64>(i));
        EXPECT_EQ(categories[i].createdAt, sampleTime());
        EXPECT_EQ(categories[i].updatedAt, sampleTime());
        EXPECT_FALSE(categories[i].archived);
        EXPECT_FALSE(categories[i].deletedAt);
        ids.insert(categories[i].id);
    }
    EXPECT_EQ(ids.size(), 15);
    EXPECT_EQ(categories.front().name, QStringLiteral("Alimentação"));
    EXPECT_EQ(categories.front().color, 0xFFF4511Eu);
    EXPECT_EQ(categories[10].name, QStringLiteral("Outros"));
    EXPECT_EQ(categories[11].name, QStringLiteral("Salário"));
    EXPECT_EQ(categories[11].kind, CategoryKind::income);
    EXPECT_EQ(categories.back().name, QStringLiteral("Outras receitas"));
    // Colours are stored as unsigned values: 0xFFF4511E is 4294201630, where a signed 32-bit
    // reading would be negative.
    const auto stored = run(db().customSelect(QStringLiteral("SELECT color FROM categories WHERE sort_order = 0")));
    EXPECT_EQ(std::get<qint64>(stored.at(0).at(0)), 4294201630LL);
}

TEST_F(ProfileDatabase, ReopeningACurrentFileSeedsNothing)
{
    // With all but one category deleted, a second seeding would show as a count other than 1.
    run(db().customStatement(QStringLiteral("DELETE FROM categories WHERE sort_order > 0")));
    closeDb();
    EXPECT_EQ(run(db().count<Category>()), 1);
}

TEST_F(ProfileDatabase, WrongKeyFailsAndLeavesTheFileAlone)
{
    insertAccount(QStringLiteral("a1"));
    // Closing the last connection moves the write-ahead journal into the file, so the bytes read
    // next hold the whole database.
    closeDb();
    QFile original(path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    EXPECT_THROW(open(otherKey), SqliteException);
    // The failed open must not have changed a byte, and the right key must still find the account.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    EXPECT_EQ(run(db().count<Account>()), 1);
}

// An existing file is keyed with the pages' key the app derives once, which reads what the key
// text wrote; a new file, or one that holds no salt, is keyed with the key text.
TEST_F(ProfileDatabase, AnExistingFileIsKeyedWithTheDerivedKeyANewOrPlainOneWithTheKeyText)
{
    insertAccount(QStringLiteral("a1"));
    closeDb();
    EXPECT_FALSE(FileKey(_folder.file(QStringLiteral("absent.db")), testKey).isDerived());
    const QString plain = _folder.file(QStringLiteral("plain.db"));
    {
        sqlite3 *file = nullptr;
        // Made without a key, this file starts with SQLite's plain header, where there is no salt
        // to derive from.
        ASSERT_EQ(sqlite3_open(plain.toUtf8().constData(), &file), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(file, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(file);
    }
    EXPECT_FALSE(FileKey(plain, testKey).isDerived());

    const FileKey key(path(), testKey);
    ASSERT_TRUE(key.isDerived());
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The key has to be set before anything reads the file. Preparing the query below already
    // reads the schema and would fail on pages the key cannot decrypt.
    EXPECT_TRUE(key.apply(handle));
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT id FROM accounts", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // SQLite owns this text and frees it with the statement, so it is compared before
    // sqlite3_finalize.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "a1");
    sqlite3_finalize(statement);
    sqlite3_close(handle);

    // The other key's derivation reads nothing, and the open fails as with the key text.
    EXPECT_THROW(open(otherKey), SqliteException);
}

TEST_F(ProfileDatabase, KeysOtherThanLowerCaseHexAreRefusedWithoutShowingThem)
{
    // Upper case, one digit short, one too many, and the right length with a letter that is not
    // hex. testKey must contain a letter from a to f, or toUpper() would leave it valid.
    for (const QByteArray &bad : {testKey.toUpper(), testKey.left(63), testKey + "0", QByteArray("x").repeated(64)}) {
        try {
            (void)open(bad);
            FAIL() << bad.constData();
        } catch (const ArgumentError &error) {
            // A message that quoted the key would contain its first 16 characters, so looking for
            // those is enough.
            EXPECT_FALSE(error.message().contains(QString::fromLatin1(bad.left(16))));
        }
    }
    // No file may be left behind, so the key has to be refused before SQLite creates one.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileDatabase, FailedSetUpIsTriedAgainByTheNextStatement)
{
    const QString folder = _folder.file(QStringLiteral("later"));
    AppDatabase database(std::make_unique<Connection>(folder + QStringLiteral("/p.db"), testKey), _clock);
    // The folder is missing, so SQLite cannot create the file. This failure must not stick: the
    // same object sets itself up and seeds its 15 categories once the folder exists.
    EXPECT_THROW(run(database.count<Account>()), SqliteException);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(run(database.count<Category>()), 15);
    run(database.close());
}

TEST_F(ProfileDatabase, FileOfANewerVersionIsRefusedUnchangedAndTheFailureIsRemembered)
{
    {
        RawFile file(path());
        // Version 6 is one above the app's own 5. The block ends the raw file's life before the
        // app opens the database.
        file.exec("CREATE TABLE future (x TEXT); PRAGMA user_version = 6;");
    }
    AppDatabase database(std::make_unique<Connection>(path(), testKey), _clock);
    EXPECT_THROW(run(database.count<Account>()), StateError);
    // Unlike a file that could not be opened, a refused version is not tried again: the second
    // statement gets the same error.
    EXPECT_THROW(run(database.customSelect(QStringLiteral("SELECT 1"))), StateError);
    run(database.close());
    RawFile file(path());
    EXPECT_EQ(file.number("PRAGMA user_version"), 6);
    EXPECT_EQ(file.text("SELECT name FROM sqlite_master WHERE name = 'accounts'"), "<none>");
}

TEST_F(ProfileDatabase, UnknownStoredVersionNamesIt)
{
    {
        RawFile file(path());
        file.exec("CREATE TABLE t (x TEXT); PRAGMA user_version = -1;");
    }
    try {
        (void)open();
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("O arquivo deste perfil está danificado."));
        EXPECT_EQ(error.detail(), QStringLiteral("Unknown migration from -1"));
    }
}

// The write-ahead journal needs its "-wal" and "-shm" files beside the database even to read, so
// a folder that refuses new files keeps a profile from opening; SQLite tells only of a file it
// cannot open or write.
TEST_F(ProfileDatabase, AFolderThatCannotBeWrittenIsNamedAsTheCause)
{
    insertAccount(QStringLiteral("a1"));
    closeDb();
    const QString folderText =
        QStringLiteral("Não foi possível abrir o banco de dados: a pasta em que ele está não permite gravação.");
    {
        // The restriction lasts for this block only; the checks after it need the folder writable
        // again.
        const ReadOnlyFolder readOnly(_folder.path());
        // Some accounts, such as root, ignore folder permissions, and then there is nothing to
        // test.
        if (!readOnly.refusesNewFiles()) {
            GTEST_SKIP() << "this system writes into a read-only folder anyway";
        }
        const std::pair<const char *, std::function<void()>> openers[] = {
            {"the database", [&] { (void)open(); }},
        };
        for (const auto &[name, opener] : openers) {
            try {
                opener();
                // ADD_FAILURE records the failure and goes on with the loop, where FAIL would
                // return from the test.
                ADD_FAILURE() << name << " opened";
            } catch (const SqliteException &error) {
                EXPECT_EQ(error.message(), folderText) << name;
                EXPECT_FALSE(error.detail().isEmpty()) << name;
            }
        }
        // The folder is still read-only here, so the code for a corrupt file must win over the
        // state of the folder.
        EXPECT_EQ(openFailure(SqliteException(SQLITE_CORRUPT, QStringLiteral("database disk image is malformed")), path()).message(),
            QStringLiteral("O arquivo do banco de dados está danificado."))
            << "a damaged file is told as such, wherever it lies";
    }
    EXPECT_EQ(openFailure(SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file")), path()).message(),
        QStringLiteral("Não foi possível abrir o arquivo do banco de dados."))
        << "a folder that can be written is not the cause";
    EXPECT_EQ(run(db().count<Account>()), 1) << "the file opens whole once its folder can be written";
}

TEST_F(ProfileDatabase, FailedCreationLeavesAnEmptyFileThatTheNextOpenCreates)
{
    // A local stamp of 1900 in São Paulo has an offset with seconds, which cannot be stored: the
    // seeding fails after the tables were created.
    if (QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc() % 60 == 0) {
        GTEST_SKIP() << "this system's zone has no offset with seconds in 1900 (Windows' zones keep whole minutes)";
    }
    class LocalClock final : public Clock {
    public:
        // A local value comes out of nowUtc() here, so that the stamp of the seeded rows carries
        // an offset with seconds.
        DateTime nowUtc() const override { return DateTime::fromLocal(QDate(1900, 1, 1), QTime(12, 0)); }
    };
    EXPECT_THROW(run(openProfileDatabase(path(), testKey, std::make_shared<LocalClock>())), ArgumentError);
    {
        RawFile file(path());
        // Version 0 and an empty schema show that the tables are undone together with the failed
        // seeding, so the next open takes the file for a new one.
        EXPECT_EQ(file.number("PRAGMA user_version"), 0);
        EXPECT_EQ(file.number("SELECT count(*) FROM sqlite_master"), 0);
    }
    EXPECT_EQ(run(db().count<Category>()), 15);
}

TEST_F(ProfileDatabase, ClosedDatabaseRefusesStatements)
{
    // This statement completes the set-up, so the error after close() comes from the closing and
    // not from the opening.
    EXPECT_EQ(run(db().count<Account>()), 0);
    run(db().close());
    EXPECT_TRUE(db().isClosed());
    EXPECT_THROW(run(db().count<Account>()), StateError);
}

}  // namespace
}  // namespace vorlek::test
