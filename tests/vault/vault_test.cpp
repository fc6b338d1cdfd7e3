/*
 * Runs whole vaults against a temporary folder, an in-memory store and a fixed clock. A vault ties
 * together an encrypted database file, its key and a PIN hash in the store, and small metadata
 * entries. Most tests create a vault, close it, disturb one of these pieces and then look at what
 * unlock does. A wrong PIN or a missing entry gives an empty result, while a missing or damaged
 * file and an unreachable store are errors.
 */
#include "data/vault/native_vault.h"
#include "core/errors.h"
#include "data/database/schema.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vorlek;
using vorlek::test::run;

namespace {

const QString idP = QStringLiteral("0b7c8a52-4c1e-4d8e-9a53-1f2e3d4c5b6a");
const QString idQ = QStringLiteral("9f1e2d3c-4b5a-4968-8776-655443322110");
const QString pin = QStringLiteral("123456");

struct VaultFixture : ::testing::Test {
    test::TempFolder folder;
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    // The upgrade test expects this local time, 11:05:09 on 1 March 2025, in a file name, so the
    // two must change together.
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 3, 1), QTime(11, 5, 9)));
    VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};

    // Vaults for different ids share one store and one folder, which lets the wipe test check that
    // they stay apart.
    std::unique_ptr<Vault> vault(const QString &id) { return createPlatformVault(id, context); }

    void touch(const QString &name)
    {
        QFile file(folder.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
};

// A keyed file with an older version's schema and its version number, as an older release left it.
void writeOldVersionFile(const QString &path, const QString &hexKey, int version)
{
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    QString sql = QStringLiteral("PRAGMA hexkey = '%1'; PRAGMA journal_mode = WAL;").arg(hexKey);
    for (const QString &statement : schema::frozenSchemaStatements(version)) {
        sql += statement + QLatin1Char(';');
    }
    sql += QStringLiteral("PRAGMA user_version = %1;").arg(version);
    EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection folds the write-ahead log into the main file, so the file is
    // complete on its own.
    sqlite3_close(handle);
}

int storedVersionOf(const QString &path, const QString &hexKey)
{
    sqlite3 *handle = nullptr;
    // Read-only, so that looking at a file cannot create or upgrade it.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const QByteArray sql = QStringLiteral("PRAGMA hexkey = '%1';").arg(hexKey).toUtf8();
    EXPECT_EQ(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    // Stays -1 when the version cannot be read, for example with the wrong key, and so matches no
    // expected version.
    int version = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA user_version;", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    // SQLite accepts a null statement here, so a failed prepare needs no branch of its own.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return version;
}

}  // namespace

TEST_F(VaultFixture, CreateStoresKeyAndHashAndUnlockChecksThePin)
{
    const auto v = vault(idP);
    EXPECT_FALSE(run(v->exists()));
    ASSERT_TRUE(run(v->create(pin)));
    EXPECT_TRUE(run(v->exists()));
    const QString key = store->entries().value(QStringLiteral("tv_p_%1_db_key").arg(idP));
    EXPECT_EQ(key.size(), 64);
    EXPECT_TRUE(store->entries().value(QStringLiteral("tv_p_%1_pin_hash").arg(idP)).startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("profile_%1.db").arg(idP))));
    run(v->close());

    // A wrong PIN gives no database and does not throw. The right PIN must still work straight
    // afterwards.
    EXPECT_FALSE(run(v->unlock(QStringLiteral("000000"))));
    const auto database = run(v->unlock(pin));
    ASSERT_TRUE(database);
    EXPECT_EQ(run(database->customSelect(QStringLiteral("PRAGMA user_version"))).size(), 1u);
    EXPECT_TRUE(run(v->verifyPin(pin)));
    EXPECT_FALSE(run(v->verifyPin(QStringLiteral("654321"))));
    run(v->close());
    // The test still holds the database object, but the vault has ended it, so queries must fail
    // instead of reaching a closed profile.
    EXPECT_ANY_THROW(run(database->customSelect(QStringLiteral("SELECT 1")))) << "close ends the database it handed out";
}

TEST_F(VaultFixture, MissingEntriesGiveNoDatabase)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    // Without the key even the right PIN opens nothing, and the profile no longer counts as
    // existing although its hash and file are still there.
    run(store->remove(QStringLiteral("tv_p_%1_db_key").arg(idP)));
    EXPECT_FALSE(run(v->unlock(pin)));
    EXPECT_FALSE(run(v->unlockWithDevice()));
    EXPECT_FALSE(run(v->exists()));
    // With the hash gone there is nothing to compare with, so the right PIN counts as wrong.
    run(store->remove(QStringLiteral("tv_p_%1_pin_hash").arg(idP)));
    EXPECT_FALSE(run(v->verifyPin(pin)));
}

TEST_F(VaultFixture, UnlockOfAProfileWhoseFileIsGoneRefusesAndCreatesNothing)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    // The key and the hash remain in the store, so the PIN is accepted and only the file is
    // missing. That is reported as an error, because an empty result would read as a wrong PIN.
    for (const QString &name : files()) {
        QFile::remove(folder.file(name));
    }
    // The first round unlocks with the PIN, the second with the device. Both must refuse in the
    // same way.
    for (int withDevice = 0; withDevice < 2; ++withDevice) {
        try {
            run(withDevice ? v->unlockWithDevice() : v->unlock(pin));
            ADD_FAILURE() << "opened a missing file";
        } catch (const StateError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("O arquivo deste perfil não foi encontrado."));
        }
    }
    // SQLite creates a missing file when it opens one for writing, so an empty folder shows that
    // the refusal came before that.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(VaultFixture, UnlockOfAnEmptiedFileRefusesAndChangesNothing)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    const QString file = folder.file(QStringLiteral("profile_%1.db").arg(idP));
    // SQLite takes a file of zero length for a new database. Without a check of its own, unlock
    // would open an empty profile in place of the lost one.
    ASSERT_TRUE(QFile::resize(file, 0));
    const QStringList before = files();
    for (int withDevice = 0; withDevice < 2; ++withDevice) {
        try {
            run(withDevice ? v->unlockWithDevice() : v->unlock(pin));
            ADD_FAILURE() << "opened an empty file as a new profile";
        } catch (const StateError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("O arquivo deste perfil está danificado."));
        }
    }
    // The damaged file is left as found: no side files appear, and the file itself does not grow.
    EXPECT_EQ(files(), before);
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST_F(VaultFixture, UnavailableStoreIsAnErrorNotAWrongPin)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    // A false or empty result here would tell the user that the PIN is wrong or the profile does
    // not exist, when in fact nothing could be looked up.
    store->setUnavailable(true);
    EXPECT_THROW(run(v->unlock(pin)), ProtectedStoreUnavailable);
    EXPECT_THROW(run(v->verifyPin(pin)), ProtectedStoreUnavailable);
    EXPECT_THROW(run(v->exists()), ProtectedStoreUnavailable);
}

TEST_F(VaultFixture, ChangePinKeepsKeyAndData)
{
    const auto v = vault(idP);
    const auto database = run(v->create(pin));
    // The table stands for user data: if it is still there after the PIN change, the same database
    // was opened again.
    run(database->customStatement(QStringLiteral("CREATE TABLE marker(x)")));
    const QString key = store->entries().value(QStringLiteral("tv_p_%1_db_key").arg(idP));
    run(v->changePin(QStringLiteral("999999")));
    run(v->close());
    EXPECT_FALSE(run(v->unlock(pin)));
    const auto reopened = run(v->unlock(QStringLiteral("999999")));
    ASSERT_TRUE(reopened);
    EXPECT_NO_THROW(run(reopened->customSelect(QStringLiteral("SELECT x FROM marker"))));
    // Only the hash changes with the PIN. The file stays encrypted with the same key, so a change
    // of PIN need not rewrite the database.
    EXPECT_EQ(store->entries().value(QStringLiteral("tv_p_%1_db_key").arg(idP)), key);
    run(v->close());
}

TEST_F(VaultFixture, CreateAgainStartsWithoutOldFiles)
{
    const QString base = QStringLiteral("profile_%1").arg(idP);
    // Leftovers under the same id: a database, its log and journal files, and a copy from an
    // earlier upgrade. They belong to a key that create replaces, so they must not reach the new
    // database.
    for (const QString &suffix : {QStringLiteral(".db"), QStringLiteral(".db-wal"), QStringLiteral(".db-journal"),
                                  QStringLiteral(".pre-v3-20240101101010.db")}) {
        touch(base + suffix);
    }
    const auto v = vault(idP);
    const auto database = run(v->create(pin));
    ASSERT_TRUE(database);
    EXPECT_FALSE(QFile::exists(folder.file(base + QStringLiteral(".pre-v3-20240101101010.db"))));
    const auto version = run(database->customSelect(QStringLiteral("PRAGMA user_version")));
    ASSERT_EQ(version.size(), 1u);
    // A new vault starts at schema version 5, the current one. The upgrade test below expects the
    // same number, so both change with the schema.
    EXPECT_EQ(std::get<long long>(version.front().at(0)), 5);
    run(v->close());
}

TEST_F(VaultFixture, OldSchemaVersionIsCopiedBeforeTheUpgrade)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    const QString key = store->entries().value(QStringLiteral("tv_p_%1_db_key").arg(idP));
    const QString file = folder.file(QStringLiteral("profile_%1.db").arg(idP));
    // Only the file is replaced. The key and the hash from create stay in the store, so the
    // old-version file must be written with that key. The log files go as well, since SQLite would
    // otherwise try to apply them to the new file.
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    writeOldVersionFile(file, key, 3);

    const auto database = run(v->unlock(pin));
    ASSERT_TRUE(database);
    run(v->close());
    // The name holds the old version and the time of the fixed clock: version 3 at 11:05:09 gives
    // pre-v3-20250301110509.
    const QString copy = folder.file(QStringLiteral("profile_%1.pre-v3-20250301110509.db").arg(idP));
    ASSERT_TRUE(QFile::exists(copy));
    // The copy opens with the same key, so it is still encrypted, and it must have been taken
    // before the version number changed.
    EXPECT_EQ(storedVersionOf(copy, key), 3) << "the copy is the file as it was before the upgrade";
    EXPECT_EQ(storedVersionOf(file, key), 5);
}

TEST_F(VaultFixture, CurrentSchemaVersionWritesNoCopy)
{
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    // This unlock finds version 5 already, so there is nothing to upgrade and nothing to copy.
    ASSERT_TRUE(run(v->unlock(pin)));
    run(v->close());
    for (const QString &name : files()) {
        EXPECT_FALSE(name.contains(QStringLiteral(".pre-v"))) << name.toStdString();
    }
}

TEST_F(VaultFixture, WipeRemovesEverythingOfOneProfileOnly)
{
    const auto p = vault(idP);
    const auto q = vault(idQ);
    ASSERT_TRUE(run(p->create(pin)));
    ASSERT_TRUE(run(q->create(pin)));
    run(q->close());
    // This is the text form of three failures without a wait. Such entries must go as well, or a
    // profile made later under the same id would inherit the count.
    run(p->writeMeta(QStringLiteral("pin_attempts"), QStringLiteral("3|")));
    run(p->writeMeta(QStringLiteral("device_unlock"), QStringLiteral("on")));
    run(q->writeMeta(QStringLiteral("device_unlock"), QStringLiteral("on")));
    touch(QStringLiteral("profile_%1.pre-v2-20240101101010.db").arg(idP));
    touch(QStringLiteral("profile_%1.db-journal").arg(idP));

    // Unlike q, p was not closed after create, so wipe also has to deal with a vault still in use.
    run(p->wipe());

    for (const QString &name : files()) {
        EXPECT_FALSE(name.contains(idP)) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("profile_%1.db").arg(idQ))));
    for (auto it = store->entries().cbegin(); it != store->entries().cend(); ++it) {
        EXPECT_FALSE(it.key().contains(idP)) << it.key().toStdString();
    }
    // What remains belongs to q: its key, its PIN hash and its device_unlock entry.
    EXPECT_EQ(store->entries().size(), 3);
    EXPECT_EQ(run(q->readMeta(QStringLiteral("device_unlock"))), QStringLiteral("on"));
}

TEST_F(VaultFixture, MetadataEntriesAndLegacyNames)
{
    // The id "default" is the one the registry gives to a profile carried over from the older
    // layout. It keeps the names without an id, so that its existing key, hash and file are found
    // again.
    const auto legacy = vault(QStringLiteral("default"));
    run(legacy->writeMeta(QStringLiteral("device_unlock"), QStringLiteral("on")));
    EXPECT_TRUE(store->entries().contains(QStringLiteral("tv_meta_device_unlock")));
    // Writing no value clears the entry, and a cleared entry reads back as no value.
    run(legacy->writeMeta(QStringLiteral("device_unlock"), std::nullopt));
    EXPECT_EQ(run(legacy->readMeta(QStringLiteral("device_unlock"))), std::nullopt);
    ASSERT_TRUE(run(legacy->create(pin)));
    run(legacy->close());
    EXPECT_TRUE(store->entries().contains(QStringLiteral("tv_db_key")));
    EXPECT_TRUE(store->entries().contains(QStringLiteral("tv_pin_hash")));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("tavrino.db"))));
}

TEST_F(VaultFixture, RefusesIdsAndKeysThatCouldReachFilesOrStatements)
{
    // The id becomes part of file names and store entries, so it is checked when the vault is
    // made, before anything is touched. The match is exact: "Default" is refused, and so is a
    // valid id with a path behind it.
    for (const QString &id : {QStringLiteral("../x"), QStringLiteral(""), QStringLiteral("Default"),
                              QStringLiteral("0b7c8a52-4c1e-4d8e-9a53-1f2e3d4c5b6a/..")}) {
        EXPECT_THROW(vault(id), ArgumentError) << id.toStdString();
    }
    const auto v = vault(idP);
    ASSERT_TRUE(run(v->create(pin)));
    run(v->close());
    run(store->write(QStringLiteral("tv_p_%1_db_key").arg(idP), QStringLiteral("'; ATTACH DATABASE 'x' AS y; --")));
    EXPECT_THROW(run(v->unlockWithDevice()), StateError);
}
