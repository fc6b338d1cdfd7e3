// The backup screen's flows through its real dialogs: the password dialog typed into, the
// progress dialog seen, the system file dialog answered with a path.
#include "backup_screen_driver.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/settings_providers.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_file.h"
#include "data/backup/backup_service.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "features/backup/backup_page.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/list_tile.h"
#include "support/damaged_rows.h"
#include "support/debug_output.h"
#include "support/profile_screen_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// Thirteen characters, well past the six-character minimum that the first test probes.
// backupFile() seals with it too, so an import that should succeed has to type this same value.
const QString password = QStringLiteral("cofre-azul-42");

// The fixture base comes first in the list because bases are built in that order: `host` has to
// exist before the driver keeps its reference to it. The driver base supplies the typing, waiting
// and reading, and this class adds the profile data.
class BackupFlows : public test::ProfileScreenTest, protected test::BackupScreenDriver {
protected:
    // The day given here is the test clock's today: 10 June 2025 reappears as 2025-06-10 in the
    // file name suggested for the safety copy.
    BackupFlows() : test::ProfileScreenTest(QDate(2025, 6, 10)), test::BackupScreenDriver(host)
    {
        container.overrideWith(app::autoLockPauseProvider, std::make_shared<platform::AutoLockPause>(*clock));
    }

    // Returns once the export tile exists, which means that the page has built its content. The
    // result of the wait is not asserted; if the tile does not come, the next tap() reports it by
    // name.
    BackupPage *open()
    {
        auto *shown = show(new BackupPage(context));
        waitFor([&] { return shown->findChild<ui::ListTile *>(QStringLiteral("exportTile")) != nullptr; });
        return shown;
    }
    // Searches below `page`, so open() has to come first. An assertion that fails in here leaves
    // just this helper, and the test carries on with its next line.
    void tap(const QString &tileName)
    {
        auto *tile = page->findChild<ui::ListTile *>(tileName);
        ASSERT_NE(tile, nullptr) << tileName.toStdString();
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    QString addAccount(const QString &name)
    {
        return run(container.read(app::accountsRepoProvider)
                       ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .initialBalanceCents = 0, .name = name}));
    }
    QStringList accountNames()
    {
        QStringList names;
        for (const Account &account : run(db->select<Account>())) {
            // A deleted account keeps its row with `deletedAt` set, so a plain list of the rows
            // would include it.
            if (!account.deletedAt) {
                names.append(account.name);
            }
        }
        names.sort();
        return names;
    }
    // Reads the stored settings anew on each call. Running the read turns the event loop, so a
    // widget pointer taken before the call may be stale after it.
    AppPreferences preferences() { return run(SettingsRepository(*db).read()); }
    QString pagePath(const QString &name) const { return folder.file(name); }

    // A backup file of the profile as it is now, with `extra` added to its accounts.
    QString backupFile(const QString &name, const QList<Account> &extra = {})
    {
        // The extra accounts go into a copy of the rows and not into the database, so that an
        // import of this file finds them missing from the profile.
        const BackupData now = run(BackupService(*db).snapshot());
        BackupRows rows = now.rows();
        rows.accounts.append(extra);
        const QByteArray bytes = run(encryptBackup(BackupData(now.schemaVersion(), now.exportedAt(), now.profileName(), rows), password));
        const QString path = folder.file(name);
        QFile file(path);
        // A check that lets the test go on, since the fatal kind cannot be used in a function that
        // returns a value. The byte count catches a short write.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    Account accountNamed(const QString &name) const
    {
        Account account;
        // One fixed id, so two of these in the same backup would collide; the tests add one at
        // most.
        account.id = QStringLiteral("7d4b2c1e-0000-4000-8000-00000000000a");
        account.createdAt = account.updatedAt = clock->nowUtc();
        account.name = name;
        account.type = AccountType::savings;
        account.color = 0xFF1E88E5;
        account.icon = QStringLiteral("savings");
        return account;
    }
};

TEST_F(BackupFlows, ExportRefusesWeakOrUnmatchedPasswordsThenWritesAReadableFile)
{
    // Starts capturing before a password is typed, so that the last two checks cover the whole
    // flow.
    test::DebugOutput output;
    addAccount(QStringLiteral("Carteira"));
    open();
    tap(QStringLiteral("exportTile"));

    // Each pair breaks one rule alone: five equal characters are too few but match, while six
    // reach the minimum and differ in the last one.
    const struct {
        QString first, repeat, error;
    } refused[] = {
        {QStringLiteral("12345"), QStringLiteral("12345"), QStringLiteral("Use pelo menos 6 caracteres.")},
        {QStringLiteral("123456"), QStringLiteral("123457"), QStringLiteral("As senhas não conferem.")},
    };
    for (const auto &attempt : refused) {
        typeNewPassword(attempt.first, attempt.repeat);
        EXPECT_EQ(passwordError(), attempt.error);
        EXPECT_NE(passwordDialog(), nullptr) << "a refused password keeps the dialog open";
    }
    typeNewPassword(password, password);
    EXPECT_TRUE(waitForProgress(QStringLiteral("Criptografando o backup…")));
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvar backup"));
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral(".fbak")));
    EXPECT_FALSE(preferences().lastBackupAt()) << "nothing is done before the file is saved";

    const QString path = pagePath(QStringLiteral("meu.fbak"));
    answerFileDialog(dialog, path);
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Backup salvo: ")); }));
    EXPECT_EQ(message(), QStringLiteral("Backup salvo: ") + path);
#ifndef Q_OS_WIN  // no mode bits there: the folder's access list decides
    EXPECT_EQ(test::permissionBits(path), 0600);
#endif
    const BackupData saved = run(decryptBackup(readBackupFile(path), password));
    ASSERT_EQ(saved.rows().accounts.size(), 1);
    EXPECT_EQ(saved.rows().accounts.front().name, QStringLiteral("Carteira"));
    EXPECT_EQ(preferences().lastBackupAt(), clock->nowUtc());
    EXPECT_TRUE(waitFor([&] { return statusTitle() == QStringLiteral("Último backup: hoje"); }));
    EXPECT_FALSE(output.contains(password));
    // The mistyped repeat counts as a secret as well: it differs from a real password by one
    // character.
    EXPECT_FALSE(output.contains(QStringLiteral("123457")));
}

TEST_F(BackupFlows, CancellingTheExportsSaveDialogChangesNothing)
{
    open();
    tap(QStringLiteral("exportTile"));
    typeNewPassword(password, password);
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return message() == QStringLiteral("Backup cancelado."); }));
    EXPECT_FALSE(preferences().lastBackupAt());
    EXPECT_EQ(statusTitle(), QStringLiteral("Nenhum backup deste perfil ainda"));
}

TEST_F(BackupFlows, AWrongPasswordAsksAgainForTheSameFileAndCancellingChangesNothing)
{
    test::DebugOutput output;
    addAccount(QStringLiteral("Carteira"));
    // The file has an account that the profile lacks, so an import that went ahead by mistake
    // would show in accountNames().
    const QString file = backupFile(QStringLiteral("outro.fbak"), {accountNamed(QStringLiteral("Poupança"))});
    open();
    tap(QStringLiteral("importTile"));
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Escolha o arquivo de backup (.fbak)"));
    answerFileDialog(dialog, file);

    // The second round starts from the error that the first one left, so asking again is shown to
    // work more than once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        typeExistingPassword(QStringLiteral("senha-errada"));
        ASSERT_TRUE(waitFor([&] { return passwordError() == QStringLiteral("Senha incorreta (ou arquivo alterado). Tente de novo."); }));
        // Proving that something stays away costs the full wait, so it is kept to 200 ms instead
        // of the default ten seconds.
        EXPECT_EQ(waitForFileDialog(200), nullptr) << "the file is not picked again";
    }
    cancelPasswordDialog();
    settle();
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("importSheet")), nullptr);
    EXPECT_EQ(accountNames(), QStringList{QStringLiteral("Carteira")});
    // message() is empty when no snack bar shows, so this cancel is silent, unlike the one at the
    // export's save dialog.
    EXPECT_EQ(message(), QString());
    EXPECT_FALSE(output.contains(QStringLiteral("senha-errada")));
}

TEST_F(BackupFlows, MergeAddsWhatTheBackupHasAndDoesNotCountAsABackup)
{
    addAccount(QStringLiteral("Carteira"));
    // Carteira is in both the profile and the file with the same stamps, so it counts for nothing;
    // Poupança is in the file alone and gives the 1 of "adicionar 1".
    const QString file = backupFile(QStringLiteral("outro.fbak"), {accountNamed(QStringLiteral("Poupança"))});
    open();
    tap(QStringLiteral("importTile"));
    answerFileDialog(waitForFileDialog(), file);
    typeExistingPassword(password);
    EXPECT_TRUE(waitForProgress(QStringLiteral("Abrindo o backup…")));
    auto *merge = waitForChild<ui::ListTile>(QStringLiteral("mergeChoice"));
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->subtitle(), QStringLiteral("Junta os dados. Vai adicionar 1, atualizar 0 e remover 0 registros. Em conflitos, vale a alteração mais recente."));
    QTest::mouseClick(merge, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return message() == QStringLiteral("Mesclado: 1 adicionados, 0 atualizados, 0 removidos."); }));
    EXPECT_EQ(accountNames(), (QStringList{QStringLiteral("Carteira"), QStringLiteral("Poupança")}));
    // Data came in but no file was written, so the date of the last backup must stay empty.
    EXPECT_FALSE(preferences().lastBackupAt());
}

TEST_F(BackupFlows, MergingABackupOfThisVeryProfileHasNothingToDo)
{
    addAccount(QStringLiteral("Carteira"));
    const QString file = backupFile(QStringLiteral("igual.fbak"));
    open();
    tap(QStringLiteral("importTile"));
    answerFileDialog(waitForFileDialog(), file);
    typeExistingPassword(password);
    auto *merge = waitForChild<ui::ListTile>(QStringLiteral("mergeChoice"));
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->subtitle(), QStringLiteral("Nada a mudar: este aparelho já tem tudo o que está no backup."));
    QTest::mouseClick(merge, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return message() == QStringLiteral("Nada novo: este aparelho já tinha tudo o que está no backup."); }));
}

// The replace, from the sheet to the end: the safety copy's dialogs come first, and nothing is
// replaced unless that copy was saved.
class ReplaceFlow : public BackupFlows {
protected:
    // Leaves the flow just past the accepted confirmation, where the safety copy's password is
    // asked next. The backup holds Carteira and the profile Atual, so one look at the account
    // names tells which side is stored.
    void startReplace()
    {
        addAccount(QStringLiteral("Carteira"));
        // The profile's name goes into the suggested file name, where Família Souza turns into
        // familia-souza.
        run(SettingsRepository(*db).set(settings::userName, QStringLiteral("Família Souza")));
        const QString file = backupFile(QStringLiteral("outro.fbak"));
        // Without a condition this empties the table. The file is already written, so Carteira
        // survives there alone.
        run(db->deleteWhere<Account>());
        addAccount(QStringLiteral("Atual"));
        open();
        tap(QStringLiteral("importTile"));
        answerFileDialog(waitForFileDialog(), file);
        typeExistingPassword(password);
        auto *replace = waitForChild<ui::ListTile>(QStringLiteral("replaceChoice"));
        ASSERT_NE(replace, nullptr);
        QTest::mouseClick(replace, Qt::LeftButton);
        ASSERT_TRUE(waitForConfirm(QStringLiteral("Fazer backup de segurança")));
        EXPECT_TRUE(confirmText().contains(QStringLiteral("(1 contas, 0 lançamentos)")));
        acceptConfirm();
    }
};

TEST_F(ReplaceFlow, SavesTheSafetyCopyFirstThenLeavesExactlyTheBackup)
{
    startReplace();
    // Differs from the password of the imported file, so opening the copy with it later shows
    // which of the two sealed it.
    typeNewPassword(QStringLiteral("seguranca1"), QStringLiteral("seguranca1"));
    EXPECT_TRUE(waitForProgress(QStringLiteral("Criando backup de segurança…")));
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
              QStringLiteral("seguranca-financas-familia-souza-2025-06-10.fbak"));
    EXPECT_EQ(accountNames(), QStringList{QStringLiteral("Atual")}) << "nothing replaced before the copy is saved";
    const QString safety = pagePath(QStringLiteral("seguranca.fbak"));
    answerFileDialog(dialog, safety);
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Dados restaurados.")); }));
    EXPECT_EQ(message(), QStringLiteral("Dados restaurados. Backup de segurança salvo em: ") + safety);
    // Atual is gone and Carteira is back: a replace removes what the backup lacks, where a merge
    // would have kept both.
    EXPECT_EQ(accountNames(), QStringList{QStringLiteral("Carteira")});
    // The safety copy counts as a backup of the profile, so unlike a merge this flow stores the
    // date.
    EXPECT_EQ(preferences().lastBackupAt(), clock->nowUtc());
    const BackupData copy = run(decryptBackup(readBackupFile(safety), QStringLiteral("seguranca1")));
    ASSERT_EQ(copy.rows().accounts.size(), 1);
    EXPECT_EQ(copy.rows().accounts.front().name, QStringLiteral("Atual"));
}

TEST_F(ReplaceFlow, CancellingTheSafetyCopysPasswordOrSaveReplacesNothing)
{
    // Runs the setup once for each place to cancel: first the password dialog, then the save
    // dialog. The end of each round has to clear away the page and the accounts that
    // startReplace() left.
    for (const bool atSave : {false, true}) {
        SCOPED_TRACE(atSave ? "save dialog" : "password");
        startReplace();
        if (atSave) {
            typeNewPassword(QStringLiteral("seguranca1"), QStringLiteral("seguranca1"));
            QFileDialog *dialog = waitForFileDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
            EXPECT_TRUE(waitFor([&] { return message() == QStringLiteral("Substituição cancelada: o backup de segurança não foi salvo."); }));
        } else {
            // cancelPasswordDialog() waits as well, but an assertion failing in there would not
            // stop this test.
            ASSERT_TRUE(waitFor([&] { return passwordDialog() != nullptr; }));
            cancelPasswordDialog();
            settle();
            EXPECT_EQ(waitForFileDialog(200), nullptr);
        }
        EXPECT_EQ(accountNames(), QStringList{QStringLiteral("Atual")});
        EXPECT_FALSE(preferences().lastBackupAt());
        // The next round shows a page of its own, so this one is destroyed and the pointer cleared
        // to keep it from dangling.
        delete page;
        page = nullptr;
        settle();
        // Atual must not stay behind: the next startReplace() would put it in the backup beside
        // Carteira, and the names would no longer tell the two sides apart.
        run(db->deleteWhere<Account>());
    }
}

TEST_F(BackupFlows, CsvTileWarnsThenSavesTheSpreadsheetOrSaysThereIsNothing)
{
    open();
    tap(QStringLiteral("csvTile"));
    ASSERT_TRUE(waitForConfirm(QStringLiteral("Exportar mesmo assim")));
    acceptConfirm();
    // The warning comes even with nothing to export; the emptiness is reported after it is
    // accepted.
    ASSERT_TRUE(waitFor([&] { return message() == QStringLiteral("Ainda não há lançamentos para exportar."); }));
    EXPECT_EQ(waitForFileDialog(100), nullptr);

    const QString account = addAccount(QStringLiteral("Carteira"));
    const auto categories = run(db->select<Category>());
    const auto expense = std::find_if(categories.begin(), categories.end(), [](const Category &c) { return c.kind == CategoryKind::expense; });
    // The test adds no category and relies on the expense ones a new profile starts with. Without
    // one, the iterator must not be dereferenced below.
    ASSERT_NE(expense, categories.end());
    addEntry({.amountCents = 123456, .date = QStringLiteral("2025-06-01"), .accountId = account,
              .description = QStringLiteral("Mercado"), .categoryId = expense->id, .paymentMethod = PaymentMethod::pix});
    // The export reads the stored entries when it runs.
    ASSERT_EQ(run(db->count<TransactionRecord>(Query{.where = QStringLiteral("deleted_at IS NULL")})), 1);
    tap(QStringLiteral("csvTile"));
    ASSERT_TRUE(waitForConfirm(QStringLiteral("Exportar mesmo assim")));
    acceptConfirm();
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvar planilha"));
    const QString path = pagePath(QStringLiteral("planilha.csv"));
    answerFileDialog(dialog, path);
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Planilha salva: ")); }));
    EXPECT_EQ(message(), QStringLiteral("Planilha salva: ") + path + QStringLiteral(" (1 lançamentos)"));
#ifndef Q_OS_WIN  // no mode bits there: the folder's access list decides
    EXPECT_EQ(test::permissionBits(path), 0600) << "the spreadsheet is not encrypted";
#endif
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The bytes EF BB BF are the UTF-8 byte order mark. The literal is split because D and a are
    // hexadecimal digits, and \xBF would swallow them as part of its number.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "Data;Tipo;"));
    EXPECT_TRUE(bytes.contains(";Mercado;")) << bytes.toStdString();
    // 123456 cents become 1234,56, with a comma for the decimals and no thousands separator, and
    // the minus sign marks an expense.
    EXPECT_TRUE(bytes.contains(";-1234,56;")) << bytes.toStdString();
    EXPECT_FALSE(preferences().lastBackupAt()) << "a spreadsheet is not a backup";
}

// One entry of each damaged kind beside a healthy one: the backup saved from the screen restores
// as the healthy rows, and both messages say what stayed out.
TEST_F(BackupFlows, ExportAndSpreadsheetOfADamagedProfileSayWhatTheyLeftOut)
{
    const QString account = addAccount(QStringLiteral("Carteira"));
    const auto categories = run(db->select<Category>());
    const auto expense = std::find_if(categories.begin(), categories.end(), [](const Category &c) { return c.kind == CategoryKind::expense; });
    ASSERT_NE(expense, categories.end());
    const auto add = [&](const QString &description) {
        addEntry({.amountCents = 5000, .date = QStringLiteral("2025-06-01"), .accountId = account,
                  .description = description, .categoryId = expense->id});
    };
    // Four of the entries are named after the damage they are about to get, so each statement
    // below can find its row; Mercado stays healthy.
    for (const char *description : {"Mercado", "tipo", "texto", "data", "negativo"}) {
        add(QString::fromLatin1(description));
    }
    // A bogus type and an amount stored as text make the row unreadable; the impossible date and
    // the negative amount can still be read but hold invalid values. That gives two of each kind.
    for (const char *sql : {"UPDATE transactions SET type = 'bogus' WHERE description = 'tipo'",
                            "UPDATE transactions SET amount_cents = '12,50' WHERE description = 'texto'",
                            "UPDATE transactions SET date = '2024-13-45' WHERE description = 'data'",
                            "UPDATE transactions SET amount_cents = -5000 WHERE description = 'negativo'"}) {
        test::writeUnchecked(*db, QString::fromLatin1(sql));
    }
    const app::ProviderSubscription keepEntries = container.listen(app::transactionsProvider, [] {});
    ASSERT_TRUE(waitFor([&] {
        // Five entries less the two unreadable ones leave three: Mercado and the two whose values
        // are invalid.
        const auto &latest = container.read(app::transactionsProvider).latest();
        return latest && latest->size() == 3 && db->unreadableRowCount(tables::transactions) == 2;
    }));
    open();

    tap(QStringLiteral("exportTile"));
    typeNewPassword(password, password);
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    const QString backup = pagePath(QStringLiteral("danificado.fbak"));
    answerFileDialog(dialog, backup);
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Backup salvo: ")); }));
    EXPECT_EQ(message(), QStringLiteral("Backup salvo: ") + backup
        + QStringLiteral("\n4 registros danificados ficaram de fora: 2 ilegíveis e 2 com valores inválidos."));
    const BackupData saved = run(decryptBackup(readBackupFile(backup), password));
    ASSERT_EQ(saved.transactions().size(), 1);
    EXPECT_EQ(saved.transactions().front().description, QStringLiteral("Mercado"));
    // Besides showing that the file restores, this leaves the profile with Mercado as its one
    // entry, the starting point of the spreadsheet half.
    EXPECT_NO_THROW(run(BackupService(*db).replace(saved)));

    // Now Mercado turns unreadable, Padaria is sound and Feira gets 30 February, so the list holds
    // two entries with one unreadable row beside it.
    test::writeUnchecked(*db, QStringLiteral("UPDATE transactions SET type = 'bogus' WHERE description = 'Mercado'"));
    add(QStringLiteral("Padaria"));
    add(QStringLiteral("Feira"));
    test::writeUnchecked(*db, QStringLiteral("UPDATE transactions SET date = '2024-02-30' WHERE description = 'Feira'"));
    ASSERT_TRUE(waitFor([&] {
        const auto &latest = container.read(app::transactionsProvider).latest();
        return latest && latest->size() == 2 && db->unreadableRowCount(tables::transactions) == 1;
    }));
    tap(QStringLiteral("csvTile"));
    ASSERT_TRUE(waitForConfirm(QStringLiteral("Exportar mesmo assim")));
    acceptConfirm();
    dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    const QString sheet = pagePath(QStringLiteral("planilha.csv"));
    answerFileDialog(dialog, sheet);
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Planilha salva: ")); }));
    EXPECT_EQ(message(), QStringLiteral("Planilha salva: ") + sheet
        + QStringLiteral(" (1 lançamentos)\n2 lançamentos danificados ficaram de fora: 1 ilegível e 1 com valor inválido."));
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(";Padaria;"));
    EXPECT_FALSE(bytes.contains(";Feira;"));
}

TEST_F(BackupFlows, EachKindOfFileOpensItsDialogWhereTheLastOneOfThatKindWasChosen)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may not exist on the machine, and then the home folder is expected.
    // canonicalPath() resolves links, so that two spellings of one folder compare equal.
    const QString fresh = QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).canonicalPath();
    const auto openedIn = [](QFileDialog *dialog) { return dialog->directory().canonicalPath(); };
    const QString account = addAccount(QStringLiteral("Carteira"));
    const auto categories = run(db->select<Category>());
    const auto expense = std::find_if(categories.begin(), categories.end(), [](const Category &c) { return c.kind == CategoryKind::expense; });
    ASSERT_NE(expense, categories.end());
    // The spreadsheet export opens no file dialog for a profile without entries, so one is needed.
    addEntry({.amountCents = 990, .date = QStringLiteral("2025-06-01"), .accountId = account,
              .description = QStringLiteral("Pão"), .categoryId = expense->id, .paymentMethod = PaymentMethod::cash});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("backups")));
    const QString backups = QDir(folder.file(QStringLiteral("backups"))).canonicalPath();
    open();

    tap(QStringLiteral("exportTile"));
    typeNewPassword(password, password);
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(openedIn(dialog), fresh) << "not the process's working folder";
    answerFileDialog(dialog, QDir(backups).filePath(QStringLiteral("meu.fbak")));
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QStringLiteral("Backup salvo: ")); }));

    tap(QStringLiteral("importTile"));
    dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    // Export and import share one remembered folder, so the import starts where the export saved.
    EXPECT_EQ(openedIn(dialog), backups);
    dialog->reject();
    settle();

    // The export reads the stored entries when it runs.
    ASSERT_EQ(run(db->count<TransactionRecord>(Query{.where = QStringLiteral("deleted_at IS NULL")})), 1);
    tap(QStringLiteral("csvTile"));
    ASSERT_TRUE(waitForConfirm(QStringLiteral("Exportar mesmo assim")));
    acceptConfirm();
    dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(openedIn(dialog), fresh) << "a spreadsheet has its own folder";
    dialog->reject();
    settle();
}

TEST_F(BackupFlows, ReminderShowsAnUnofferedNumberAsSevenUntilAChoiceIsStored)
{
    // Stored before the page opens, as a value that the list of choices does not offer.
    run(SettingsRepository(*db).set(settings::backupReminderDays, 10));
    open();
    ui::DropDown *choice = nullptr;
    // Reading the preferences turns the event loop, which may rebuild the screen: the drop-down is
    // looked up after it, so the one kept is the one shown.
    ASSERT_TRUE(waitFor([&] {
        if (preferences().backupReminderDays() != 10) {
            return false;
        }
        choice = page->findChild<ui::DropDown *>(QStringLiteral("reminderDays"));
        return choice != nullptr && choice->currentValue() == QVariant(7);
    }));
    EXPECT_EQ(choice->items().at(static_cast<size_t>(choice->currentIndex())).text, QStringLiteral("7 dias"));
    // The keys below are sent to whichever widget has the focus, so it has to start here.
    choice->setFocus();
    // Down three times from "7 dias": 15, 30, then "Nunca avisar". Each choice is stored and
    // rebuilds the screen; the keys go on reaching the drop-down.
    for (const int expected : {15, 30, 0}) {
        // Not sent to `choice`, which may be gone once a stored choice has rebuilt the screen. The
        // last value, 0, is how "Nunca avisar" is stored.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_TRUE(waitFor([&] { return preferences().backupReminderDays() == expected; })) << expected;
        ASSERT_TRUE(waitFor([&] {
            // Looked up again on each poll, and required to have the focus, so that the next key
            // press reaches it.
            auto *shown = page->findChild<ui::DropDown *>(QStringLiteral("reminderDays"));
            return shown != nullptr && shown->currentValue() == QVariant(expected) && shown->hasFocus();
        })) << expected;
    }
}

}  // namespace
