// The developer tool's import and its other commands, run as the program itself.
#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "data/backup/backup_container.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "support/coro.h"
#include "support/damaged_rows.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace vorlek {
namespace {

// Sixty-four hex digits. The fixture opens the database with this text and runTool passes it as
// --hexkey, so the test process and the tool must agree on it to read the same profile.
const QString hexKey = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QString password = QStringLiteral("senha do teste");

// In these tests 0 is success, 3 is a file whose content cannot be accepted, and 1 is the other
// failures, such as a wrong key or a missing option.
struct Outcome {
    int exitCode = -1;
    QString error;  // the last line written on stderr (Qt may warn before it)
};

// Starts vorlek-dev from the build's binary folder as a separate process and waits for it to end.
// The text is trimmed before it is split: in "warning\nmessage\n" the part after the last line
// break is empty, and trimming first makes the last section "message".
Outcome runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QDir(QString::fromUtf8(VORLEK_BIN_DIR)).filePath(QStringLiteral("vorlek-dev")), arguments);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return an Outcome. After a timeout the failure is recorded and the run goes on.
    EXPECT_TRUE(process.waitForFinished(120'000)) << arguments.join(u' ').toStdString();
    const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed().section(u'\n', -1);
    return Outcome{process.exitCode(), error};
}

// The ASSERT leaves this helper and not the calling test. The file closes when the function
// returns, so the bytes are on disk before the tool is started.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DevTool : public ::testing::Test {
protected:
    // Creates the encrypted profile file and closes it again, since the tool opens the same file
    // from its own process.
    void SetUp() override
    {
        database = folder.file(QStringLiteral("profile.db"));
        auto opened = test::run(openProfileDatabase(database, hexKey.toLatin1()));
        test::run(opened->close());
    }

    // Opens the profile anew for each count, so the number comes from what the tool left in the
    // file, and closes it before the next tool run.
    qint64 categories()
    {
        auto opened = test::run(openProfileDatabase(database, hexKey.toLatin1()));
        const qint64 count = test::run(opened->count<Category>());
        test::run(opened->close());
        return count;
    }

    test::TempFolder folder;
    QString database;
};

// A row whose parent is missing or whose value breaks a check is a damaged backup: the
// damaged-file exit code and the pt-BR message, and nothing written.
TEST_F(DevTool, ImportOfRowsTheDatabaseRefusesIsADamagedBackup)
{
    // Both sets are the sample with one field changed, so that field alone can cause the refusal:
    // a budget whose category does not exist, and a card that closes on day 40.
    BackupRows orphaned = test::sampleRows();
    orphaned.budgets[0].categoryId = QStringLiteral("no-such-category");
    BackupRows unchecked = test::sampleRows();
    unchecked.cards[0].closingDay = 40;
    const qint64 before = categories();
    int index = 0;
    for (const BackupRows &rows : {orphaned, unchecked}) {
        const QString backup = folder.file(QStringLiteral("b%1.fbak").arg(index++));
        // The container is encrypted with the password the tool is given, so it decrypts normally
        // and the refusal has to come from the rows inside it.
        writeFile(backup, test::run(encryptBackup(BackupData(5, test::stamp(), QString(), rows), password)));
        for (const char *mode : {"replace", "merge"}) {
            const Outcome outcome = runTool({QStringLiteral("import"), QStringLiteral("--db"), database,
                QStringLiteral("--hexkey"), hexKey, QStringLiteral("--password"), password, QStringLiteral("--in"),
                backup, QStringLiteral("--mode"), QString::fromLatin1(mode)});
            EXPECT_EQ(outcome.exitCode, 3) << mode;
            EXPECT_EQ(outcome.error, QStringLiteral("O backup está corrompido ou incompleto.")) << mode;
        }
    }
    // Four imports have run by now, two backups in two modes. One that stopped halfway and left
    // categories added or removed would change this count.
    EXPECT_EQ(categories(), before);
}

TEST_F(DevTool, FailuresAreReportedInPortuguese)
{
    const QString missing = folder.file(QStringLiteral("nada.bin"));
    const QString notContainer = folder.file(QStringLiteral("texto.bin"));
    writeFile(notContainer, "apenas texto, nenhum contêiner");
    // As long as hexKey, 64 digits, so the key is well formed and fails only when it is tried on
    // the database.
    const QString wrongKey = QStringLiteral("ff").repeated(32);
    const QString newer = folder.file(QStringLiteral("newer.db"));
    {
        auto opened = test::run(openProfileDatabase(newer, hexKey.toLatin1()));
        // SQLite keeps user_version in the database file, so the number outlives the close and is
        // what the tool finds when it opens the profile.
        test::run(opened->customStatement(QStringLiteral("PRAGMA user_version = 999")));
        test::run(opened->close());
    }
    // The whole message is compared, not a part of it. The two unseal cases separate a file that
    // cannot be read (1) from one that is read but is no container (3). The seal case lacks --out
    // as well, and the message names --password.
    const struct {
        QStringList arguments;
        int exitCode;
        QString error;
    } cases[] = {
        {{QStringLiteral("open"), QStringLiteral("--db"), database, QStringLiteral("--hexkey"), wrongKey}, 1,
            QStringLiteral("A chave não abre este banco de dados, ou o arquivo não é um banco de dados.")},
        {{QStringLiteral("open"), QStringLiteral("--db"), newer, QStringLiteral("--hexkey"), hexKey}, 1,
            QStringLiteral("Este perfil foi salvo por uma versão mais nova do app. Atualize o app para abri-lo.")},
        {{QStringLiteral("unseal"), QStringLiteral("--password"), password, QStringLiteral("--in"), missing,
             QStringLiteral("--out"), folder.file(QStringLiteral("saida"))},
            1, QStringLiteral("Não foi possível ler ") + missing},
        {{QStringLiteral("seal"), QStringLiteral("--in"), notContainer}, 1, QStringLiteral("Falta a opção --password.")},
        {{QStringLiteral("unseal"), QStringLiteral("--password"), password, QStringLiteral("--in"), notContainer,
             QStringLiteral("--out"), folder.file(QStringLiteral("saida"))},
            3, QStringLiteral("Arquivo criptografado inválido")},
    };
    for (const auto &c : cases) {
        const Outcome outcome = runTool(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.error, c.error) << c.arguments.join(u' ').toStdString();
    }
}

// One automatic backup: its file under the profile's prefix and time, the pruning of the
// surplus, and the card's message for a folder that is gone.
TEST_F(DevTool, AutoBackupWritesPrunesAndReportsAMissingFolder)
{
    const QString target = folder.file(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Both names carry the prefix of the profile "default" and dates before --now, so they count
    // as older backups of this profile. Their content is not a backup, and they are pruned all the
    // same.
    for (const char *old : {"vorlek-auto-default-20200101-000000.fbak", "vorlek-auto-default-20200102-000000.fbak"}) {
        writeFile(QDir(target).filePath(QString::fromLatin1(old)), "antigo");
    }
    // With --keep 1 the new backup is the one that stays. --now fixes the moment as 12:05:09 UTC,
    // and the file name expected below says 090509, three hours earlier: the name is written in a
    // UTC-3 local time.
    const QStringList common{QStringLiteral("auto-backup"), QStringLiteral("--db"), database, QStringLiteral("--hexkey"),
        hexKey, QStringLiteral("--profile-id"), QStringLiteral("default"), QStringLiteral("--keep"), QStringLiteral("1"),
        QStringLiteral("--password"), password, QStringLiteral("--now"), QStringLiteral("2025-03-01T12:05:09Z")};
    const Outcome saved = runTool(common + QStringList{QStringLiteral("--dir"), target});
    EXPECT_EQ(saved.exitCode, 0) << saved.error.toStdString();
    // Comparing the full listing proves two things at once: the new file is there under its exact
    // name, and both old ones are gone.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("vorlek-auto-default-20250301-090509.fbak")});

    // This path is never created. The run differs from the one above in --dir alone, so the
    // missing folder is what turns exit code 0 into 1.
    const QString gone = folder.file(QStringLiteral("pendrive"));
    const Outcome missing = runTool(common + QStringList{QStringLiteral("--dir"), gone});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.error, QStringLiteral("A pasta \"") + gone + QStringLiteral("\" não foi encontrada (pendrive desconectado ou pasta apagada?)."));
}

TEST_F(DevTool, CsvOfAnEmptyProfileIsTheHeaderLine)
{
    const QString out = folder.file(QStringLiteral("planilha.csv"));
    const Outcome outcome = runTool({QStringLiteral("csv"), QStringLiteral("--db"), database, QStringLiteral("--hexkey"), hexKey,
        QStringLiteral("--out"), out});
    // ASSERT, because without a successful run there is no spreadsheet to read below.
    ASSERT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the UTF-8 byte order mark. The literal is split in two because a hex
    // escape takes in as many hex digits as follow it: written together, the D and a of "Data"
    // would become part of \xBF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "Data;Tipo;"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

// A profile with one row spoiled in each way seen in the field, beside the sample's healthy rows:
// the export writes what its import restores and says what it left out; so does the spreadsheet.
TEST_F(DevTool, ExportAndCsvOfADamagedProfileWriteTheHealthyRowsAndSayWhatTheyLeftOut)
{
    {
        // Filled in three steps. The service restores the healthy sample, the x- rows are inserted
        // with valid values, and raw SQL then spoils them one by one, because a normal insert
        // would meet the checks that refuse such values.
        auto opened = test::run(openProfileDatabase(database, hexKey.toLatin1()));
        BackupService service(*opened);
        test::run(service.replace(test::sampleBackup()));
        test::run(opened->transaction([](TransactionContext &tx) {
            tx.insert(test::account(QStringLiteral("x-long")));
            tx.insert(test::account(QStringLiteral("x-null")));
            tx.insert(test::category(QStringLiteral("x-colour")));
            for (const char *id : {"x-bogus", "x-text", "x-real", "x-date", "x-negative", "x-nowhere"}) {
                tx.insert(test::transaction(QString::fromLatin1(id), QStringLiteral("a1"), QStringLiteral("c1")));
            }
        }));
        // The column's NOT NULL rule would refuse the NULL written to x-null below, so it has to
        // be lifted first.
        test::dropNotNull(*opened, QStringLiteral("accounts"), QStringLiteral("name"));
        // Nine updates, one for each x- row. SQLite lets a value of another type stand in a
        // column, which is how a text and a fraction get into amount_cents. The printf call yields
        // a name of 100 letters.
        for (const char *sql : {"UPDATE transactions SET type = 'bogus' WHERE id = 'x-bogus'",
                                "UPDATE transactions SET amount_cents = '12,50' WHERE id = 'x-text'",
                                "UPDATE transactions SET amount_cents = 12.5 WHERE id = 'x-real'",
                                "UPDATE transactions SET date = '2024-13-45' WHERE id = 'x-date'",
                                "UPDATE transactions SET amount_cents = -5000 WHERE id = 'x-negative'",
                                "UPDATE transactions SET account_id = 'nowhere' WHERE id = 'x-nowhere'",
                                "UPDATE accounts SET name = NULL WHERE id = 'x-null'",
                                "UPDATE accounts SET name = printf('%.100c', 'n') WHERE id = 'x-long'",
                                "UPDATE categories SET color = 'azul' WHERE id = 'x-colour'"}) {
            test::writeUnchecked(*opened, QString::fromLatin1(sql));
        }
        // Closed before the tool opens the same file for the export.
        test::run(opened->close());
    }
    const QString backup = folder.file(QStringLiteral("danificado.fbak"));
    const Outcome exported = runTool({QStringLiteral("export"), QStringLiteral("--db"), database, QStringLiteral("--hexkey"),
        hexKey, QStringLiteral("--password"), password, QStringLiteral("--out"), backup});
    // Rows left out do not make the export fail: the code stays 0 and the count arrives on stderr
    // as a notice.
    EXPECT_EQ(exported.exitCode, 0);
    // Nine is 5 + 3 + 1. The spreadsheet below puts five of the entries at 3 unreadable and 2
    // invalid, x-nowhere is the missing reference, and the two accounts and the category make up
    // the other 2 and 1.
    EXPECT_EQ(exported.error, QStringLiteral("9 registros danificados ficaram de fora: 5 ilegíveis, 3 com valores "
                                             "inválidos e 1 ligado a um registro ausente."));

    const QString restored = folder.file(QStringLiteral("restaurado.db"));
    // The inner run opens an empty profile and the outer one closes it. The temporary pointer
    // lives to the end of the statement, so the database still exists while it closes.
    test::run(test::run(openProfileDatabase(restored, hexKey.toLatin1()))->close());
    const Outcome imported = runTool({QStringLiteral("import"), QStringLiteral("--db"), restored, QStringLiteral("--hexkey"),
        hexKey, QStringLiteral("--password"), password, QStringLiteral("--in"), backup, QStringLiteral("--mode"),
        QStringLiteral("replace")});
    EXPECT_EQ(imported.exitCode, 0) << imported.error.toStdString();
    auto reopened = test::run(openProfileDatabase(restored, hexKey.toLatin1()));
    // Equality with the sample shows both sides: no spoiled row came through and no healthy row
    // was lost on the way.
    EXPECT_EQ(test::run(BackupService(*reopened).snapshot()).rows(), test::sampleRows());
    test::run(reopened->close());

    // The live sample entries (t4 is deleted), the bad ones counted: a reference to no account
    // only empties the spreadsheet's Conta, as for any account it does not know.
    const QString out = folder.file(QStringLiteral("planilha.csv"));
    const Outcome sheet = runTool({QStringLiteral("csv"), QStringLiteral("--db"), database, QStringLiteral("--hexkey"), hexKey,
        QStringLiteral("--out"), out});
    EXPECT_EQ(sheet.exitCode, 0);
    // Five here against nine in the export: accounts and categories are not entries, and x-nowhere
    // is written instead of left out.
    EXPECT_EQ(sheet.error, QStringLiteral("5 lançamentos danificados ficaram de fora: 3 ilegíveis e 2 com valores inválidos."));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counts line ends: 1 for the header, 3 for the live sample entries and 1 for x-nowhere.
    EXPECT_EQ(file.readAll().count("\r\n"), 1 + 3 + 1);
}

}  // namespace
}  // namespace vorlek
