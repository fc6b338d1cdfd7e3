/*
 * Exercises the backup service against a test database, from reading a profile to writing one
 * back. Tests often fill the profile by replacing it with the sample backup, change rows through
 * the database or raw SQL, and then compare a snapshot, a document or the stored tables with what
 * is expected. A snapshot and a document have to describe the same rows, and an import has to
 * apply whole or not at all. Merge tests turn on which row has the later stamp, replace tests on
 * what is left afterwards. Service calls are coroutines, and run() carries them to their end.
 */
#include "service_fixture.h"
#include "qstring_printer.h"

#include "core/errors.h"
#include "core/money.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_writer.h"
#include "data/backup/row_checks.h"
#include "support/damaged_rows.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace vorlek {
namespace {

using test::account;
using test::BackupServiceTest;
using test::run;
using test::setting;
using test::stamp;

// Wraps the rows as a version 5 backup with a fixed export moment, so that the rows are what
// differs between tests.
BackupData backupOf(BackupRows rows)
{
    return BackupData(5, stamp(), QStringLiteral("Outro"), std::move(rows));
}

const QString damaged = QStringLiteral("O backup está corrompido ou incompleto.");

// Turns an import into a string to compare: the message of a BackupException, or "(imported)" when
// it went through. Another kind of exception is not caught here and fails the test. The task is
// moved into run(), so it can be used once.
template<typename T>
QString importFailure(QCoro::Task<T> import)
{
    try {
        run(std::move(import));
    } catch (const BackupException &error) {
        return error.message();
    }
    return QStringLiteral("(imported)");
}

// --- Snapshot --------------------------------------------------------------------------------

TEST_F(BackupServiceTest, SnapshotHoldsEveryRowButTheDeviceOnlySettings)
{
    run(service->replace(test::sampleBackup()));
    // Both keys belong to the device. They are in the table when the snapshot is read, so equality
    // with the sample rows shows that they were held back.
    put(setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/backups")));
    put(setting(QStringLiteral("sync_file_id"), QStringLiteral("abc")));

    const BackupData snapshot = run(service->snapshot());
    EXPECT_EQ(snapshot.rows(), test::sampleRows());
    EXPECT_EQ(snapshot.profileName(), QStringLiteral("Família Souza"));
    EXPECT_EQ(snapshot.schemaVersion(), 5);
    EXPECT_EQ(snapshot.exportedAt(), clock->nowUtc());
    EXPECT_TRUE(snapshot.exportedAt().isUtc());
}

TEST_F(BackupServiceTest, SnapshotOfAProfileWithoutNameHasAnEmptyName)
{
    EXPECT_EQ(run(service->snapshot()).profileName(), QString());
}

// Parent and child go in within one transaction, so a reader may see both or neither.
void writeAccountWithEntry(TransactionContext &tx)
{
    tx.insert(account(QStringLiteral("late-account")));
    TransactionRecord entry = test::transaction(QStringLiteral("late-entry"), QStringLiteral("late-account"), QString());
    // No category at all; an empty id would still name a category, and none by that id exists.
    entry.categoryId.reset();
    tx.insert(entry);
}

QCoro::Task<BackupData> snapshotWhileWriting(BackupService &service, AppDatabase &database)
{
    QCoro::Task<BackupData> snapshot = service.snapshot();  // its reads are queued first
    // The write starts before the snapshot has been awaited, and is awaited first, so it is
    // finished by the time the snapshot's result is collected. A snapshot that read table by table
    // could pick up the entry and miss its account.
    QCoro::Task<void> writing = database.transaction(writeAccountWithEntry);
    co_await std::move(writing);
    co_return co_await std::move(snapshot);
}

// A write that lands while the snapshot is being read must not yield a row without its parent,
// which no import could ever restore.
TEST_F(BackupServiceTest, SnapshotIsOneConsistentPictureWhileWritesGoOn)
{
    const BackupData snapshot = run(snapshotWhileWriting(*service, *database));
    EXPECT_TRUE(snapshot.accounts().isEmpty());
    EXPECT_TRUE(snapshot.transactions().isEmpty());
    EXPECT_EQ(run(database->count<TransactionRecord>()), 1);
    EXPECT_NO_THROW(run(service->replace(snapshot)));
}

// --- Document ----------------------------------------------------------------------------------

// A profile with every table, awkward texts, nulls, extreme numbers, and stored values that only
// raw SQL writes: bytes that are not UTF-8, a number in a text column, a local and a loose stamp.
void storeAwkwardProfile(BackupService &service, AppDatabase &database)
{
    BackupRows rows = test::sampleRows();
    TransactionRecord &tricky = rows.transactions.first();
    tricky.description = QString::fromUtf8("aspas \" barra \\ linha\n tab\t \x01\x1f\x7f ação 😀 </script>");
    // A NUL in front would cut the text to nothing in code that treats it as a C string.
    tricky.notes = QString(QChar(0)) + QStringLiteral("nul");
    tricky.amountCents = maximumFieldCents;  // the largest a restore takes back
    // The lowest 64-bit value has no positive counterpart, so writing it by negating first would
    // overflow.
    tricky.installmentNumber = std::numeric_limits<qint64>::min();
    rows.accounts.first().color = 0xFFFFFFFFu;
    rows.settings.first().value = QStringLiteral("Fam \"Q\" \\");
    rows.settings.append(setting(QStringLiteral("note"), QStringLiteral("\"citação\" \u2028")));
    run(service.replace(BackupData(5, stamp(), QString(), rows)));
    run(database.upsert(setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/backups"))));
    // A cast from blob to text keeps the bytes as they are, which is how invalid text gets in. The
    // two stamps at the end name one moment: 11:05:09.120 at -03:00 is 14:05:09.12 in UTC, written
    // with a space and an offset in one and with two decimals in the other.
    const char *statements[] = {
        "UPDATE transactions SET notes = CAST(x'ff41c3' AS TEXT) WHERE id = 't2'",
        "UPDATE transactions SET description = CAST(x'e0808f' || 'a' || x'eda080' AS TEXT) WHERE id = 't3'",
        "UPDATE transactions SET notes = CAST(x'efbbbf' || 'b' || x'efbbbf' || x'efbfbe' || x'f48fbfbf' AS TEXT) WHERE id = 't3'",
        "UPDATE transactions SET notes = CAST('c' || x'f4908080' || x'c0af' AS TEXT) WHERE id = 't4'",
        "UPDATE transactions SET description = 42 WHERE id = 't4'",
        "UPDATE goals SET deadline = NULL",
        "UPDATE accounts SET updated_at = '2025-03-01T11:05:09.120 -03:00' WHERE id = 'a1'",
        "UPDATE accounts SET created_at = '2025-03-01T14:05:09.12Z' WHERE id = 'a2'",
    };
    for (const char *sql : statements) {
        run(database.customStatement(QString::fromLatin1(sql)));
    }
}

// The document written straight from the rows is the snapshot's text to the byte, and its sealed
// form opens as that snapshot.
TEST_F(BackupServiceTest, DocumentIsTheSnapshotsTextStraightFromTheRows)
{
    storeAwkwardProfile(*service, *database);
    const BackupData snapshot = run(service->snapshot());
    // The four sample entries have to be read despite their odd contents; a dropped one would let
    // the comparisons below agree on less.
    ASSERT_EQ(snapshot.transactions().size(), 4);

    UnsealedBackup document = run(service->document());
    EXPECT_EQ(document.document().toByteArray().toStdString(), writeBackupDocument(snapshot).toStdString());
    EXPECT_EQ(document.profileName(), QStringLiteral("Fam \"Q\" \\"));
    EXPECT_EQ(readBackupDocument(document.document()), snapshot);

    const QByteArray sealed = run(service->exportBackup(QStringLiteral("senha forte"))).bytes;
    EXPECT_EQ(run(decryptBackup(sealed, QStringLiteral("senha forte"))), snapshot);
}

TEST_F(BackupServiceTest, DocumentOfAnEmptyProfileIsTheEmptySnapshotsText)
{
    EXPECT_EQ(run(service->document()).document(), writeBackupDocument(run(service->snapshot())));
}

// Enough rows for many runs between the reading and the writing thread, more than are ever in
// flight at once: none lost, none out of order; a bad row far in costs the document that row.
TEST_F(BackupServiceTest, DocumentOfManyRowsKeepsEveryRowInOrder)
{
    run(service->replace(test::sampleBackup()));
    run(database->transaction([](TransactionContext &tx) {
        for (int i = 0; i < 12000; ++i) {
            TransactionRecord row = test::transaction(QStringLiteral("bulk-%1").arg(i), QStringLiteral("a1"),
                QStringLiteral("c1"), stamp(i));
            // The filler runs from 0 to 96 characters and starts over, 96 for row 96 and none for
            // row 97, so the rows differ in length and do not fill the runs evenly.
            row.description = QStringLiteral("Compra nº %1 — ").arg(i) + QString(i % 97, QLatin1Char('x'));
            tx.insert(row);
        }
    }));
    const BackupData snapshot = run(service->snapshot());
    ASSERT_EQ(snapshot.transactions().size(), 12004);
    EXPECT_EQ(run(service->document()).document(), writeBackupDocument(snapshot));

    // A stamp that cannot be parsed makes the row unreadable, so the 12004 entries become 12003
    // and the others have to keep their order.
    run(database->customStatement(QStringLiteral("UPDATE transactions SET created_at = 'x' WHERE id = 'bulk-11000'")));
    const UnsealedBackup document = run(service->document());
    EXPECT_EQ(document.leftOut(), (row_checks::LeftOutRows{.unreadable = 1}));
    EXPECT_EQ(readBackupDocument(document.document()).transactions().size(), 12003);
    EXPECT_EQ(document.document(), writeBackupDocument(run(service->snapshot())));
}

// --- Damaged rows ------------------------------------------------------------------------------

// One row of the sample profile spoiled from outside, and what it costs the backup.
struct Damage {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char *name;
    std::vector<const char *> statements;
    // What the document has to report: rows that give no record, records with refused values, and
    // sound rows whose parent is absent or stayed out.
    row_checks::LeftOutRows leftOut;
};

// Rows that make no record, and rows that make one its own restore would refuse: each stays out
// of the export, with the rows that name it, and the rest restores as it was.
class DamagedExport : public BackupServiceTest, public ::testing::WithParamInterface<Damage> {
protected:
    // Beside the sample: an account with a card and an entry of its own, a category, an entry.
    void addSpoilable()
    {
        run(service->replace(test::sampleBackup()));
        // Parents go in before the rows that name them. x-child and x-card depend on x-account,
        // while x-entry hangs on the sample's own account, so spoiling x-account costs three rows
        // and spoiling x-entry one.
        run(database->transaction([](TransactionContext &tx) {
            tx.insert(account(QStringLiteral("x-account")));
            tx.insert(test::card(QStringLiteral("x-card"), QStringLiteral("x-account")));
            tx.insert(test::transaction(QStringLiteral("x-child"), QStringLiteral("x-account"), QStringLiteral("c1")));
            tx.insert(test::category(QStringLiteral("x-category")));
            tx.insert(test::transaction(QStringLiteral("x-entry"), QStringLiteral("a1"), QStringLiteral("c1")));
        }));
    }
};

TEST_P(DamagedExport, LeavesOutWhatItsRestoreRefusesAndRestoresTheRest)
{
    addSpoilable();
    // Lets the case that sets a name to NULL be stored; the other cases do not depend on it.
    test::dropNotNull(*database, QStringLiteral("accounts"), QStringLiteral("name"));
    for (const char *sql : GetParam().statements) {
        test::writeUnchecked(*database, QString::fromLatin1(sql));
    }
    const UnsealedBackup document = run(service->document());
    EXPECT_EQ(document.leftOut(), GetParam().leftOut);
    EXPECT_EQ(document.document(), writeBackupDocument(run(service->snapshot())));

    // What was written is what the replace import accepts: the sample and the untouched extras.
    const BackupData written = readBackupDocument(document.document());
    // A second, empty database takes the restore, so a row that the document lacks cannot be
    // supplied by the profile it came from.
    auto restored = openDatabase(QStringLiteral("restored.db"));
    BackupService restoring(*restored);
    ASSERT_NO_THROW(run(restoring.replace(written)));
    const BackupRows rows = run(restoring.snapshot()).rows();
    EXPECT_EQ(rows, written.rows());
    // The sample itself was not spoiled, so its accounts and entries have to be there in full,
    // whatever the case took out.
    for (const Account &sample : test::sampleRows().accounts) {
        EXPECT_TRUE(rows.accounts.contains(sample)) << sample.id.toStdString();
    }
    for (const TransactionRecord &sample : test::sampleRows().transactions) {
        EXPECT_TRUE(rows.transactions.contains(sample)) << sample.id.toStdString();
    }
    run(restored->close());
}

// A bogus type or a value of the wrong storage kind counts as unreadable, a readable value outside
// its limits as invalid, and a row whose parent is absent as orphaned. The amount
// 4600000000000000000 still fits in 64 bits and so is read before being refused. In the last case
// the entry and the category make 2 unreadable, the account 1 invalid, and its card and entry 2
// orphaned.
INSTANTIATE_TEST_SUITE_P(OneOfEachKind, DamagedExport, ::testing::Values(
    Damage{"typeBogus", {"UPDATE transactions SET type = 'bogus' WHERE id = 'x-entry'"}, {.unreadable = 1}},
    Damage{"amountAsText", {"UPDATE transactions SET amount_cents = '12,50' WHERE id = 'x-entry'"}, {.unreadable = 1}},
    Damage{"amountAsReal", {"UPDATE transactions SET amount_cents = 12.5 WHERE id = 'x-entry'"}, {.unreadable = 1}},
    Damage{"colourAsText", {"UPDATE categories SET color = 'azul' WHERE id = 'x-category'"}, {.unreadable = 1}},
    // The account's card and entry name it: they stay out with it.
    Damage{"nameNull", {"UPDATE accounts SET name = NULL WHERE id = 'x-account'"}, {.unreadable = 1, .orphaned = 2}},
    Damage{"dayThatDoesNotExist", {"UPDATE transactions SET date = '2024-13-45' WHERE id = 'x-entry'"}, {.invalid = 1}},
    Damage{"amountBelowItsCheck", {"UPDATE transactions SET amount_cents = -5000 WHERE id = 'x-entry'"}, {.invalid = 1}},
    Damage{"amountBeyondItsField", {"UPDATE transactions SET amount_cents = 4600000000000000000 WHERE id = 'x-entry'"}, {.invalid = 1}},
    Damage{"cardDayBeyondItsCheck", {"UPDATE cards SET due_day = 40 WHERE id = 'x-card'"}, {.invalid = 1}},
    Damage{"nameTooLong", {"UPDATE accounts SET name = printf('%.100c', 'n') WHERE id = 'x-account'"}, {.invalid = 1, .orphaned = 2}},
    Damage{"accountNowhere", {"UPDATE transactions SET account_id = 'nowhere' WHERE id = 'x-entry'"}, {.orphaned = 1}},
    Damage{"everyKindAtOnce",
        {"UPDATE transactions SET type = 'bogus' WHERE id = 'x-entry'", "UPDATE categories SET color = 'azul' WHERE id = 'x-category'",
         "UPDATE accounts SET name = printf('%.100c', 'n') WHERE id = 'x-account'"},
        {.unreadable = 2, .invalid = 1, .orphaned = 2}}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST(LeftOutText, SaysHowManyAndWhyInPortuguese)
{
    EXPECT_EQ(row_checks::leftOutText({}), QString());
    // One row on its own is explained in a clause without a number; from two rows on, each kind
    // gets its count.
    EXPECT_EQ(row_checks::leftOutText({.unreadable = 1}), QStringLiteral("1 registro danificado ficou de fora: não pôde ser lido."));
    EXPECT_EQ(row_checks::leftOutText({.orphaned = 1}, row_checks::RowsNoun::entries),
              QStringLiteral("1 lançamento danificado ficou de fora: está ligado a um registro ausente."));
    // The total is the sum, 5 + 1 + 3 = 9, and the wording after each number follows its own
    // singular or plural.
    EXPECT_EQ(row_checks::leftOutText({.unreadable = 5, .invalid = 1, .orphaned = 3}),
              QStringLiteral("9 registros danificados ficaram de fora: 5 ilegíveis, 1 com valor inválido e 3 ligados a registros ausentes."));
    EXPECT_EQ(row_checks::leftOutText({.invalid = 2}, row_checks::RowsNoun::entries),
              QStringLiteral("2 lançamentos danificados ficaram de fora: 2 com valores inválidos."));
}

// --- Merge -----------------------------------------------------------------------------------

TEST_F(BackupServiceTest, MergingAProfileIntoItselfCountsAndWritesNothing)
{
    run(service->replace(test::sampleBackup()));
    const BackupData own = run(service->snapshot());
    // Created after the replace, so its signals are not counted and zero means that neither the
    // preview nor the merge wrote anything.
    QSignalSpy writes(database.get(), &AppDatabase::tablesUpdated);
    EXPECT_EQ(run(service->previewMerge(own)), ImportSummary());
    EXPECT_EQ(run(service->merge(own)), ImportSummary());
    EXPECT_EQ(writes.count(), 0);
}

// Every line of the counting rule, on accounts: what is stored, what arrives, and whether the
// incoming row is written and how it counts.
TEST_F(BackupServiceTest, MergeCountsAndWritesByTheStrictlyLaterRule)
{
    enum class Local { missing, live, deleted };
    struct Case {
        const char *name;
        Local local;
        qint64 incomingMicrosLater;  // relative to the local updatedAt
        bool incomingDeleted;
        ImportSummary summary;
        // Kept apart from the summary because a row can be written and count for nothing, as a
        // newer deleted row over a deleted one does.
        bool written;
    };
    // The three numbers are added, updated and removed, seen from the user: a newer live row over
    // a deleted one counts as added, a newer deleted row over a live one as removed. An equal
    // stamp is not later, so the local row stays.
    const Case cases[] = {
        {"new live row", Local::missing, 0, false, {1, 0, 0}, true},
        {"new deleted row", Local::missing, 0, true, {}, true},
        {"newer live over live", Local::live, 1, false, {0, 1, 0}, true},
        {"newer live over deleted", Local::deleted, 1, false, {1, 0, 0}, true},
        {"newer deleted over live", Local::live, 1, true, {0, 0, 1}, true},
        {"newer deleted over deleted", Local::deleted, 1, true, {}, true},
        {"same moment", Local::live, 0, false, {}, false},
        {"same moment, deleted", Local::live, 0, true, {}, false},
        {"one microsecond older", Local::live, -1, false, {}, false},
        {"much older over deleted", Local::deleted, -60'000'000, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(service->replace(backupOf({})));
        const DateTime localStamp = stamp();
        if (c.local != Local::missing) {
            const std::optional<DateTime> deletedAt =
                c.local == Local::deleted ? std::optional<DateTime>(localStamp) : std::nullopt;
            run(database->insert(account(QStringLiteral("a1"), localStamp, deletedAt)));
        }
        // One step is a microsecond, so 1 is the smallest lead that can win; -60'000'000 is one
        // minute earlier.
        const DateTime incomingStamp = localStamp.addMicroseconds(c.incomingMicrosLater);
        Account incoming = account(QStringLiteral("a1"), incomingStamp,
            c.incomingDeleted ? std::optional<DateTime>(incomingStamp) : std::nullopt);
        // The name differs from the local one, so a written row shows even where both stamps are
        // equal.
        incoming.name = QStringLiteral("Nome do backup");
        BackupRows rows;
        rows.accounts = {incoming};

        const std::vector<Account> before = run(database->select<Account>());
        EXPECT_EQ(run(service->previewMerge(backupOf(rows))), c.summary);
        EXPECT_EQ(run(database->select<Account>()), before);
        EXPECT_EQ(run(service->merge(backupOf(rows))), c.summary);
        const std::vector<Account> after = run(database->select<Account>());
        // An incoming deleted row is stored even when the account is missing locally, so the table
        // ends with one row in every case.
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0] == incoming, c.written);
    }
}

TEST_F(BackupServiceTest, MergeComparesMomentsNotTheirWriting)
{
    run(service->replace(backupOf({})));
    run(database->insert(account(QStringLiteral("a1"), stamp())));
    // The same moment, written in local time: comparing the texts could call it later, comparing
    // moments cannot.
    Account sameMomentInLocalTime = account(QStringLiteral("a1"), stamp().toLocal());
    sameMomentInLocalTime.name = QStringLiteral("Outro nome");
    BackupRows rows;
    rows.accounts = {sameMomentInLocalTime};
    EXPECT_EQ(run(service->merge(backupOf(rows))), ImportSummary());
    EXPECT_EQ(run(database->select<Account>())[0].name, account(QStringLiteral("a1")).name);
}

TEST_F(BackupServiceTest, MergeWritesNewerSeriesAndBudgetsWithoutCountingThem)
{
    run(service->replace(test::sampleBackup()));
    BackupRows rows = test::sampleRows();
    rows.recurrences[0].updatedAt = stamp(1);
    rows.recurrences[0].amountCents = 1;
    rows.budgets[0].updatedAt = stamp(1);
    rows.budgets[0].amountCents = 2;
    // Two rows are written, as the amounts 1 and 2 below show, yet the summary stays at zero.
    EXPECT_EQ(run(service->merge(backupOf(rows))), ImportSummary());
    EXPECT_EQ(run(database->select<Recurrence>())[0].amountCents, 1);
    EXPECT_EQ(run(database->select<Budget>())[0].amountCents, 2);
}

TEST_F(BackupServiceTest, MergeLeavesLocalOnlyRowsAndCountsEveryCountedList)
{
    run(service->replace(backupOf({})));
    run(database->insert(account(QStringLiteral("mine"))));
    const ImportSummary summary = run(service->merge(test::sampleBackup()));
    // One live account, one category, one card, three live entries, one goal, one goal entry.
    EXPECT_EQ(summary, ImportSummary(8, 0, 0));
    const std::vector<Account> accounts = run(database->select<Account>());
    // The local account, the sample's live one and its deleted one; the last is stored without
    // being counted, as is the fourth entry.
    EXPECT_EQ(accounts.size(), 3u);
    EXPECT_EQ(run(database->select<TransactionRecord>()).size(), 4u);
}

TEST_F(BackupServiceTest, MergeTakesNewerProfileSettingsAndNeverDeviceOnlyOnes)
{
    run(service->replace(backupOf({})));
    put(setting(QStringLiteral("theme"), QStringLiteral("light"), stamp()));
    put(setting(QStringLiteral("user_name"), QStringLiteral("Local"), stamp()));
    put(setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/local"), stamp()));
    BackupRows rows;
    // Theme is newer and wins, while user_name has the same stamp and stays. hide_values is
    // missing locally, so its early stamp does not matter. The last two belong to the device and
    // are passed over although stamp(9) is the latest.
    rows.settings = {setting(QStringLiteral("theme"), QStringLiteral("dark"), stamp(1)),
        setting(QStringLiteral("user_name"), QStringLiteral("Backup"), stamp()),
        setting(QStringLiteral("hide_values"), QStringLiteral("true"), stamp(-5)),
        setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/remote"), stamp(9)),
        setting(QStringLiteral("sync_file_id"), QStringLiteral("remote"), stamp(9))};
    EXPECT_EQ(run(service->merge(backupOf(rows))), ImportSummary());

    QHash<QString, QString> values;
    for (const AppSetting &row : run(database->select<AppSetting>())) {
        values.insert(row.key, row.value);
    }
    EXPECT_EQ(values.value(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(values.value(QStringLiteral("user_name")), QStringLiteral("Local"));
    EXPECT_EQ(values.value(QStringLiteral("hide_values")), QStringLiteral("true"));
    EXPECT_EQ(values.value(QStringLiteral("auto_backup_dir")), QStringLiteral("/local"));
    EXPECT_FALSE(values.contains(QStringLiteral("sync_file_id")));
}

TEST_F(BackupServiceTest, AMergeFailingHalfwayLeavesEverythingAsItWas)
{
    run(service->replace(test::sampleBackup()));
    put(setting(QStringLiteral("sync_file_id"), QStringLiteral("abc")));
    const test::StoredState before = stored();

    BackupRows rows = test::sampleRows();
    // Changes that would succeed on their own, so that there is work to undo once the orphaned
    // entry fails.
    rows.accounts[0].updatedAt = stamp(1);
    rows.accounts[0].name = QStringLiteral("Alterada");
    rows.settings[1].updatedAt = stamp(1);
    rows.transactions.append(test::transaction(QStringLiteral("orphan"), QStringLiteral("no-such-account"), QString()));
    EXPECT_EQ(importFailure(service->merge(backupOf(rows))), damaged);
    EXPECT_EQ(stored(), before);
}

// --- Replace ---------------------------------------------------------------------------------

TEST_F(BackupServiceTest, ReplaceKeepsOnlyTheBackupAndTheDeviceOnlySettings)
{
    BackupRows local;
    local.accounts = {account(QStringLiteral("local-live")), account(QStringLiteral("local-gone"), stamp(), stamp(1))};
    local.settings = {setting(QStringLiteral("theme"), QStringLiteral("light"))};
    run(service->replace(backupOf(local)));
    put(setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/local")));
    put(setting(QStringLiteral("sync_link"), QStringLiteral("local")));

    BackupRows incoming = test::sampleRows();
    // A device-only key that arrives in the backup must be dropped, not stored: the key list below
    // has the two local ones without it.
    incoming.settings.append(setting(QStringLiteral("auto_backup_keep"), QStringLiteral("99")));
    run(service->replace(backupOf(incoming)));

    const test::StoredState after = stored();
    // `rows` leaves the device-only settings out and `allSettings` has them, hence the two
    // separate checks.
    EXPECT_EQ(after.rows, test::sampleRows());
    QStringList keys;
    for (const AppSetting &row : after.allSettings) {
        keys.append(row.key);
    }
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("auto_backup_dir"), QStringLiteral("sync_link"), QStringLiteral("theme"),
                        QStringLiteral("user_name")}));
    EXPECT_EQ(after.rows.settings, test::sampleRows().settings);
}

TEST_F(BackupServiceTest, AReplaceFailingHalfwayLeavesEverythingAsItWas)
{
    run(service->replace(test::sampleBackup()));
    put(setting(QStringLiteral("auto_backup_dir"), QStringLiteral("/local")));
    const test::StoredState before = stored();

    // Four ways to be refused: a repeated id, a parent that does not exist, an empty name and a
    // closing day beyond 31. Each one starts from the sample, so the rest of it is sound.
    BackupRows duplicated = test::sampleRows();
    duplicated.goalEntries.append(duplicated.goalEntries[0]);
    BackupRows orphaned = test::sampleRows();
    orphaned.budgets[0].categoryId = QStringLiteral("no-such-category");
    BackupRows invalid = test::sampleRows();
    invalid.categories[0].name.clear();
    BackupRows unchecked = test::sampleRows();
    unchecked.cards[0].closingDay = 32;
    // Rows the database refuses can only come from a damaged backup, and are reported as one.
    for (const BackupRows &rows : {duplicated, orphaned, invalid, unchecked}) {
        EXPECT_EQ(importFailure(service->replace(backupOf(rows))), damaged);
        EXPECT_EQ(stored(), before);
    }
}

// A list that the document lacks must not empty its table. A document of an earlier format may
// lack the lists that its version did not know yet, but never the ones every version had.
TEST_F(BackupServiceTest, ReplaceRefusesADocumentThatLacksAList)
{
    run(service->replace(test::sampleBackup()));
    const test::StoredState before = stored();
    // Goal entries are tried twice: their absence is accepted in version 0 and refused in version
    // 5.
    const struct {
        int version;
        const char *missing;
        bool replaces;
    } cases[] = {
        {5, "transactions", false},
        {5, "goalEntries", false},
        {5, "settings", false},
        {4, "accounts", false},
        {0, "categories", false},
        {4, "budgets", true},
        {0, "goalEntries", true},
    };
    for (const auto &c : cases) {
        // Works on the JSON so that the list is absent, which is not the same as present and
        // empty.
        nlohmann::ordered_json document = test::sampleBackup().toJson();
        document["version"] = c.version;
        document.erase(c.missing);
        const BackupData data = BackupData::fromJson(document);
        EXPECT_EQ(importFailure(service->replace(data)), c.replaces ? QStringLiteral("(imported)") : damaged)
            << c.version << " " << c.missing;
        if (!c.replaces) {
            EXPECT_EQ(stored(), before) << c.missing;
            // A merge reads the missing list as empty and leaves that table alone.
            EXPECT_NO_THROW(run(service->merge(data)));
            EXPECT_EQ(stored(), before) << c.missing;
        }
        // An accepted case has emptied the table whose list was missing, so the sample is put back
        // before the next one.
        run(service->replace(test::sampleBackup()));
    }
}

TEST_F(BackupServiceTest, MarkBackupDoneStoresTheCurrentMomentInUtc)
{
    run(service->markBackupDone());
    Query byKey;
    byKey.where = QStringLiteral("key = ?");
    byKey.args = {QStringLiteral("last_backup_at")};
    const std::optional<AppSetting> row = run(database->singleOrNull<AppSetting>(byKey));
    ASSERT_TRUE(row.has_value());
    // The moment is stored as UTC text with microseconds and a closing Z, and the row's own stamp
    // is the same moment.
    EXPECT_EQ(row->value, QStringLiteral("2025-03-01T15:05:09.120457Z"));
    EXPECT_EQ(row->updatedAt, clock->nowUtc());
}

}  // namespace
}  // namespace vorlek
