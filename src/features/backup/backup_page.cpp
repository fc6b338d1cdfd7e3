/*
 * Draws the backup page and runs the coroutine flows behind its tiles, buttons and drop-downs:
 * export, import by merge or replace, spreadsheet export, automatic backup and the reminder. A
 * click goes through startFlow into a flow, which waits for dialogs and database work one after
 * the other and returns early when a dialog is cancelled. The page may be destroyed during a wait,
 * so flows hold it as a QPointer and call guard.check() before they touch it again. The settings
 * flows do not update widgets themselves: the page watches the preferences provider, and a change
 * there schedules a render that rebuilds the whole body.
 */
#include "features/backup/backup_page.h"

#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "app/session/session_controller.h"
#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "data/backup/auto_backup.h"
#include "data/backup/backup_file_name.h"
#include "data/backup/backup_service.h"
#include "data/export/csv_export.h"
#include "data/repositories/entry_reads.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "features/backup/backup_dialogs.h"
#include "features/backup/backup_export.h"
#include "features/backup/backup_texts.h"
#include "shared/display/section_header.h"
#include "shared/icons/glyph.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/file_dialogs.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>
#include <type_traits>

namespace vorlek::features {

namespace {

constexpr ui::Glyph verifiedGlyph{0xef76};
constexpr ui::Glyph uploadGlyph{0xe2c6};    // file_upload
constexpr ui::Glyph downloadGlyph{0xe2c4};  // file_download
constexpr ui::Glyph tableGlyph{0xe265};     // table_chart
constexpr ui::Glyph cloudDoneGlyph{0xe2bf};
constexpr ui::Glyph errorGlyph{0xe000};
constexpr ui::Glyph folderGlyph{0xe2c7};
constexpr ui::Glyph mergeGlyph{0xe252};     // merge_type
constexpr ui::Glyph replaceGlyph{0xe5d5};   // refresh

// There is no value for "cancelled": the sheet is awaited as an optional, and an empty one ends
// importFlow without touching any data.
enum class ImportMode { merge, replace };

// Overwrites a typed password when its flow ends, however it ends; the flow holds the last copy
// by then, as every step it was handed to has finished.
auto wipeOnExit(std::optional<QString> &password)
{
    // The guard refers to the caller's variable, so it has to be declared after that variable in
    // the same scope: locals are destroyed in reverse order, and the wipe must run while the
    // optional still exists. An empty optional, from a cancelled dialog, is skipped.
    return qScopeGuard([&password] {
        if (password) {
            crypto::wipe(*password);
        }
    });
}

// Reads through the page, so the page must still exist when this is called. The flows keep the
// returned shared pointer and copy it into their tasks, so the database stays alive even if the
// page is destroyed during a wait.
std::shared_ptr<AppDatabase> openDatabase(BackupPage *page)
{
    return page->context().container.read(app::databaseProvider);
}

// The file names and the overdue check take their time from the clock provider instead of the
// system clock, so replacing that provider moves all of them together. The result is UTC; callers
// that need a calendar day convert it to local time first.
DateTime nowUtc(BackupPage *page)
{
    return page->context().container.read(app::clockProvider)->nowUtc();
}

// T is deduced from the setting alone, because type_identity_t keeps the value out of deduction.
// That is what lets callers pass std::nullopt or a plain QString and have it converted to the
// setting's own type. The database pointer is a by-value parameter, so it lives in this frame
// until the write has finished.
template <typename T>
QCoro::Task<void> storeSetting(std::shared_ptr<AppDatabase> database, Setting<T> setting, std::type_identity_t<T> value)
{
    co_await SettingsRepository(*database).set(setting, std::move(value));
}

// The service lives in each of these frames, so no task outlives the object it runs on.
QCoro::Task<ImportSummary> previewOf(std::shared_ptr<AppDatabase> database, BackupData data)
{
    const BackupService service(*database);
    co_return co_await service.previewMerge(std::move(data));
}

// The data comes in by value and is moved on to the service. importFlow hands over copies for the
// preview and the merge, because it still needs its own copy between the two.
QCoro::Task<ImportSummary> mergeInto(std::shared_ptr<AppDatabase> database, BackupData data)
{
    BackupService service(*database);
    co_return co_await service.merge(std::move(data));
}

QCoro::Task<void> markDone(std::shared_ptr<AppDatabase> database)
{
    BackupService service(*database);
    co_await service.markBackupDone();
}

// The mark comes after the replace, so a replace that throws leaves no mark behind. The constant
// true exists for runWithProgress, which stores the awaited result in a variable before returning
// it; a task of void would not compile there.
QCoro::Task<bool> replaceAndMark(std::shared_ptr<AppDatabase> database, BackupData data)
{
    BackupService service(*database);
    co_await service.replace(std::move(data));
    co_await service.markBackupDone();
    co_return true;
}

// Asks for the password, seals the snapshot under the progress dialog, then asks where to save.
// The sealed bytes stay in this frame until the save dialog is answered, so cancelling there loses
// nothing but the work: no file is written and the backup is not marked as done.
QCoro::Task<void> exportFlow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    std::optional<QString> password = co_await askNewBackupPassword(page);
    // Set up before guard.check(), so a flow that ends at that check still wipes the typed
    // password.
    const auto wipePassword = wipeOnExit(password);
    guard.check();
    if (!password) {
        co_return;
    }
    auto database = openDatabase(page);
    const SealedBackup backup = co_await sealBackupWithProgress(page, database, *password, QStringLiteral("Criptografando o backup…"));
    guard.check();
    // The name carries the user's local day, not the UTC one. At three hours behind UTC, a backup
    // made at 01:30 UTC on 10 March is 22:30 on 9 March for the user, and the file is named for
    // the 9th.
    const QString name = backupFileName(page->preferences().userName(), nowUtc(page).toLocal().date());
    const std::optional<QString> path = co_await saveBackupFile(page, backup.bytes, name);
    // The mark is stored before the next guard.check(): the file is already on disk at this point,
    // so it has to be recorded even if the page went away while the save dialog was open. Only the
    // database pointer held by this flow is needed for that.
    if (path) {
        co_await markDone(database);
    }
    guard.check();
    ui::showMessage(page, path ? withLeftOut(QStringLiteral("Backup salvo: ") + *path, backup.leftOut)
                               : QStringLiteral("Backup cancelado."));
}

// Builds the form that importFlow shows, without a parent; the dialog code places it in its
// overlay later. The two choices answer through the closer with a mode, while the cancel button
// gives no answer and dismisses the overlay around the form.
QWidget *importChoiceSheet(const BackupData &data, const ImportSummary &preview, ui::FormCloser<ImportMode> close)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("importSheet"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(new ui::Label(QStringLiteral("Importar backup"), &ui::TextTheme::headlineSmall));
    auto *line = new ui::Label(importSheetLine(data), &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    line->setWordWrap(true);
    layout->addWidget(line);
    auto *merge = new ui::ListTile(QStringLiteral("Mesclar (recomendado)"), mergeCardText(preview));
    merge->setObjectName(QStringLiteral("mergeChoice"));
    merge->setLeadingGlyph(mergeGlyph);
    merge->setClickable(true);
    auto *replace = new ui::ListTile(QStringLiteral("Substituir tudo"),
        QStringLiteral("Apaga os dados atuais deste perfil e deixa exatamente como no backup. Antes, salva um backup de segurança."));
    replace->setObjectName(QStringLiteral("replaceChoice"));
    replace->setLeadingGlyph(replaceGlyph, &ui::ColorScheme::error);
    replace->setClickable(true);
    // Both tiles get the same card, so they look alike apart from the replace glyph, which uses
    // the error colour to set the destructive choice apart.
    for (ui::ListTile *choice : {merge, replace}) {
        auto *card = new ui::Card;
        card->setSurfaceRole(&ui::ColorScheme::surfaceContainerHighest);
        card->body()->addWidget(choice);
        layout->addWidget(card);
    }
    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    QObject::connect(merge, &ui::ListTile::clicked, panel, [close] { close(ImportMode::merge); });
    QObject::connect(replace, &ui::ListTile::clicked, panel, [close] { close(ImportMode::replace); });
    // The overlay is looked up at click time because the panel has no parent yet while it is being
    // built. The walk goes up through the parents and stops at the first ModalOverlay; with none
    // above the panel, the click does nothing.
    QObject::connect(cancel, &QAbstractButton::clicked, panel, [panel] {
        for (QWidget *up = panel->parentWidget(); up; up = up->parentWidget()) {
            if (auto *overlay = qobject_cast<ui::ModalOverlay *>(up)) {
                overlay->dismiss();
                return;
            }
        }
    });
    return panel;
}

// Replaces the profile's data only after a safety copy of the current data has been written. The
// order is the protection: confirmation, password, sealing and saving all come before the replace,
// and a cancel or an error at any of them leaves the flow with the database as it was.
QCoro::Task<void> replaceFlow(ui::FlowGuard guard, QPointer<BackupPage> page, std::shared_ptr<AppDatabase> database, BackupData data)
{
    const bool confirmed = co_await ui::confirm(page, {.title = QStringLiteral("Substituir tudo?"),
        .message = replaceConfirmText(data), .confirmLabel = QStringLiteral("Fazer backup de segurança"), .destructive = true});
    guard.check();
    if (!confirmed) {
        co_return;
    }
    std::optional<QString> password = co_await askNewBackupPassword(page);
    const auto wipePassword = wipeOnExit(password);
    guard.check();
    if (!password) {
        co_return;
    }
    const SealedBackup safety = co_await sealBackupWithProgress(page, database, *password, QStringLiteral("Criando backup de segurança…"));
    guard.check();
    // The prefix keeps the safety copy apart from an ordinary export of the same day, which would
    // otherwise be suggested under the same name.
    const QString name = QStringLiteral("seguranca-") + backupFileName(page->preferences().userName(), nowUtc(page).toLocal().date());
    const std::optional<QString> path = co_await saveBackupFile(page, safety.bytes, name);
    guard.check();
    // An empty path means that the user closed the save dialog and nothing was written, so the
    // replace must not run. A failed write does not get here at all, as saveBackupFile raises an
    // error instead.
    if (!path) {
        ui::showMessage(page, QStringLiteral("Substituição cancelada: o backup de segurança não foi salvo."));
        co_return;
    }
    co_await runWithProgress(page, QStringLiteral("Restaurando…"), [database, data] { return replaceAndMark(database, data); });
    guard.check();
    // The left-out rows reported here are those missing from the safety copy, not from the
    // restored backup.
    ui::showMessage(page, withLeftOut(QStringLiteral("Dados restaurados. Backup de segurança salvo em: ") + *path, safety.leftOut));
}

// Opens a backup, works out what a merge would change, and lets the user choose between merging
// and replacing. Nothing is written to the profile before that choice.
QCoro::Task<void> importFlow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    std::optional<BackupData> data = co_await openBackupInteractive(page);
    guard.check();
    // Returns without a message: the user either cancelled or was already told by
    // openBackupInteractive why the file could not be used.
    if (!data) {
        co_return;
    }
    auto database = openDatabase(page);
    const ImportSummary preview = co_await previewOf(database, *data);
    guard.check();
    // The form builder captures its own copies of the data and the preview, so it does not depend
    // on this frame's variables, and the original data is left intact for the merge or the replace
    // that follows.
    const BackupData shown = *data;
    const std::optional<ImportMode> mode = co_await ui::showAdaptiveForm<ImportMode>(page,
        [shown, preview](ui::FormCloser<ImportMode> close) { return importChoiceSheet(shown, preview, std::move(close)); });
    guard.check();
    if (!mode) {
        co_return;
    }
    if (*mode == ImportMode::merge) {
        const ImportSummary merged = co_await runWithProgress(page, QStringLiteral("Mesclando…"),
            [database, data = *data] { return mergeInto(database, data); });
        guard.check();
        ui::showMessage(page, mergeResultText(merged));
        co_return;
    }
    // This is the last use of the data, so it can be moved. The guard is copied along, so the
    // checks inside replaceFlow belong to the same running flow.
    co_await replaceFlow(guard, page, database, std::move(*data));
}

// Exports the live entries as an unencrypted CSV file. The warning comes first, before any entry
// is read, and the flow does not mark a backup as done, since a spreadsheet is not one.
QCoro::Task<void> exportCsvFlow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    const bool confirmed = co_await ui::confirm(page, {.title = QStringLiteral("Exportar planilha sem proteção?"),
        .message = QStringLiteral("O arquivo CSV não tem senha nem criptografia: qualquer pessoa com acesso a ele verá todos os seus lançamentos e valores. Guarde-o em um lugar seguro e apague quando não precisar mais.\n\nPara guardar ou levar seus dados para outro aparelho, use o backup (.fbak)."),
        .confirmLabel = QStringLiteral("Exportar mesmo assim")});
    guard.check();
    if (!confirmed) {
        co_return;
    }
    // The entries are read now, on the database's worker: the page holds none of them.
    const std::shared_ptr<AppDatabase> database = openDatabase(page);
    // The temporary EntryReads lives until the end of this full expression, which includes the
    // wait, so the read never runs on a destroyed object.
    const LiveEntries live = co_await EntryReads(*database).liveEntries();
    guard.check();
    // Tested before the save dialog opens, so the user is not asked to place a file that would
    // hold no entries. Unreadable entries do not count here: with only those in the profile, this
    // message is shown too.
    if (live.entries.isEmpty()) {
        ui::showMessage(page, QStringLiteral("Ainda não há lançamentos para exportar."));
        co_return;
    }
    // Accounts, cards and categories come from the providers that the constructor watches, and
    // only the entries are read from the database here. The sheet needs the three maps next to the
    // entries to build its rows.
    app::ProviderContainer &container = page->context().container;
    TransactionsSpreadsheet sheet = transactionsCsv(container.read(app::accountsByIdProvider),
        container.read(app::cardsByIdProvider), container.read(app::categoriesByIdProvider), live.entries);
    // The entries that could not be read never reached the list.
    sheet.leftOut.add(row_checks::Fault::unreadable, live.unreadable);
    const QString name = csvFileName(page->preferences().userName(), nowUtc(page).toLocal().date());
    const std::optional<QString> path = co_await saveBackupFile(page, sheet.bytes, name, QStringLiteral("Salvar planilha"), app::FileKind::spreadsheet);
    guard.check();
    if (!path) {
        ui::showMessage(page, QStringLiteral("Exportação cancelada."));
        co_return;
    }
    // The count is the number of rows written, not the number of entries read, so with 12 rows
    // written the text ends in "(12 lançamentos)". Entries left out are added by withLeftOut.
    const QString saved = QStringLiteral("Planilha salva: ") + *path + QStringLiteral(" (") + QString::number(sheet.written)
        + QStringLiteral(" lançamentos)");
    ui::showMessage(page, withLeftOut(saved, sheet.leftOut, row_checks::RowsNoun::entries));
}

// A coroutine of its own so that the session pointer and the profile id are parameters kept in its
// frame. The lambda that calls it is an ordinary function returning this task, so the task does
// not depend on the lambda's captures staying alive.
QCoro::Task<std::optional<QString>> passwordOf(std::shared_ptr<app::SessionController> session, QString profileId)
{
    co_return co_await session->readProfileMeta(std::move(profileId));
}

// One automatic backup now, due or not; its message, or none when it went well.
QCoro::Task<std::optional<QString>> runAutoBackupNow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    // The page is used right away, so callers must have made sure that it still exists. The
    // session, the profile id and the clock are gathered before the progress dialog opens and
    // copied into the work, which then needs nothing from the page.
    auto database = openDatabase(page);
    auto session = page->context().container.read(app::sessionProvider);
    const std::optional<QString> profileId = session->state().selectedId;
    // Without a selected profile there is no password to look up, so the flow ends with an error
    // before the progress dialog appears.
    if (!profileId) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    auto clock = page->context().container.read(app::clockProvider);
    const auto_backup::RunResult result = co_await runWithProgress(page, QStringLiteral("Salvando o backup automático…"),
        [database, session, id = *profileId, clock] {
            // The run receives references to the database and the clock. They stay valid because
            // the work object, and with it these captures, is a parameter of runWithProgress and
            // lives until the awaited run has ended.
            return auto_backup::run(*database, id, [session](QString profile) { return passwordOf(session, profile); }, *clock);
        });
    guard.check();
    co_return result.message;
}

QCoro::Task<void> runNowFlow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    // No guard.check() is needed before the message, because runAutoBackupNow makes one after its
    // last wait. An empty result means success and becomes the default text.
    const std::optional<QString> message = co_await runAutoBackupNow(guard, page);
    ui::showMessage(page, message.value_or(QStringLiteral("Backup salvo na pasta.")));
}

// Serves both turning the automatic backup on and changing its folder. With onlyFolder the
// password question is skipped and the one already stored stays in use. The folder setting is
// written only after the questions are answered, because its presence is what makes the card show
// the backup as on.
QCoro::Task<void> turnOnFlow(ui::FlowGuard guard, QPointer<BackupPage> page, bool onlyFolder)
{
    app::ProviderContainer &container = page->context().container;
    auto pause = container.read(app::autoLockPauseProvider);
    const QString last = co_await app::lastFolderFor(container, app::FileKind::autoBackupFolder);
    guard.check();
    const std::optional<QString> folder = co_await ui::chooseFolder(QPointer<QWidget>(page.data()), *pause,
        {.title = QStringLiteral("Escolha a pasta do backup automático"), .directory = last});
    guard.check();
    if (!folder) {
        co_return;
    }
    // Remembered as soon as it is chosen, so the folder dialog starts there next time even if the
    // user cancels the password that follows.
    co_await app::rememberFolderOf(container, app::FileKind::autoBackupFolder, *folder);
    guard.check();
    auto database = openDatabase(page);
    // The password lives only in this block and is wiped at its end, before the settings are
    // written. The first backup does not take it from here but reads it back through passwordOf.
    if (!onlyFolder) {
        std::optional<QString> password = co_await askNewBackupPassword(page);
        const auto wipePassword = wipeOnExit(password);
        guard.check();
        if (!password) {
            co_return;
        }
        auto session = page->context().container.read(app::sessionProvider);
        co_await session->writeProfileMeta(*password);
        guard.check();
    }
    co_await storeSetting(database, settings::autoBackupDir, *folder);
    // The time of the last backup belongs to the previous folder, so it is cleared together with
    // the change. The run below goes ahead in either case, due or not.
    co_await storeSetting(database, settings::autoBackupLastAt, std::nullopt);
    guard.check();
    const std::optional<QString> message = co_await runAutoBackupNow(guard, page);
    ui::showMessage(page, message.value_or(QStringLiteral("Backup automático ligado. O primeiro arquivo já foi salvo em ") + *folder + u'.'));
}

// Clears the folder, the last error and the stored password, and leaves the files already saved
// alone. There is no check between the three writes: they use only the database and the session
// held here, so a page closed halfway does not stop the rest.
QCoro::Task<void> turnOffFlow(ui::FlowGuard guard, QPointer<BackupPage> page)
{
    const bool confirmed = co_await ui::confirm(page, {.title = QStringLiteral("Desligar o backup automático?"),
        .message = QStringLiteral("Os arquivos já salvos na pasta continuam lá. A senha guardada neste computador é apagada."),
        .confirmLabel = QStringLiteral("Desligar")});
    guard.check();
    if (!confirmed) {
        co_return;
    }
    auto database = openDatabase(page);
    auto session = page->context().container.read(app::sessionProvider);
    co_await storeSetting(database, settings::autoBackupDir, std::nullopt);
    co_await storeSetting(database, settings::autoBackupError, std::nullopt);
    co_await session->writeProfileMeta(std::nullopt);
}

// The guard goes unused because the page is read only once, before the wait, to get the database.
// The drop-down already shows the new value, and the watcher on the preferences redraws the page.
QCoro::Task<void> storeChoiceFlow(ui::FlowGuard, QPointer<BackupPage> page, Setting<int> setting, int value)
{
    co_await storeSetting(openDatabase(page), setting, value);
}

// The object name is more than a label: render() looks a control up by it to give the keyboard
// focus back after a rebuild. It has to stay the same between builds and be unique within the
// body.
ui::ListTile *actionTile(const QString &name, ui::Glyph glyph, const QString &title, const QString &subtitle)
{
    auto *tile = new ui::ListTile(title, subtitle);
    tile->setObjectName(name);
    tile->setLeadingGlyph(glyph);
    tile->setClickable(true);
    return tile;
}

// The value to show should be among the choices. Callers pass the stored number through offeredOr
// with the same values listed again, so a choice added to one list has to be added to the other.
ui::DropDown *numberDropDown(const QString &name, const std::vector<std::pair<QString, int>> &choices, int shown)
{
    auto *dropDown = new ui::DropDown;
    dropDown->setObjectName(name);
    std::vector<ui::DropDownItem> items;
    for (const auto &[text, value] : choices) {
        items.push_back({.text = text, .value = value});
    }
    dropDown->setItems(std::move(items));
    dropDown->setCurrentValue(shown);
    return dropDown;
}

// A drop-down under its tile's title rather than beside it, so a narrow window keeps its width.
QWidget *indented(QWidget *control)
{
    // The control takes the width left by the margins, up to 320. In a holder 400 wide, 400 - 56 -
    // 16 leaves 328: the control gets 320 and the trailing stretch the other 8. At 300 wide, the
    // control gets all of the remaining 228.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(56, 0, 16, 8);
    control->setMinimumWidth(160);
    row->addWidget(control, 1);
    control->setMaximumWidth(320);
    row->addStretch(0);
    return holder;
}

// Accepts a flow function or a lambda that returns a flow's task. The raw page pointer is turned
// into a QPointer here, before anything waits, so a flow sees null instead of a dangling pointer
// once the page is destroyed.
template<typename Flow>
void startFlow(BackupPage *page, Flow flow)
{
    const QPointer<BackupPage> guarded = page;
    ui::runGuarded(page, [guarded, flow](ui::FlowGuard guard) { return flow(std::move(guard), guarded); });
}

}  // namespace

// Connects the page to its providers and draws it once directly, without waiting for a change. All
// watches share one try block, so the first that throws skips those after it; the page still opens
// then, because preferences() falls back to default values.
BackupPage::BackupPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Backup e dados"), 760, parent), _context(context)
{
    setObjectName(QStringLiteral("BackupPage"));
    _watcher = new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this);
    setRender([this] { render(); });
    try {
        _watcher->watch(app::preferencesProvider);
        _watcher->watch(app::accountsByIdProvider);
        _watcher->watch(app::cardsByIdProvider);
        _watcher->watch(app::categoriesByIdProvider);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Backup sem dados:" << error.what();
    }
    render();
}

// Gives default preferences when the provider has no value yet or reading it throws, so rendering
// and building file names need no error path of their own.
AppPreferences BackupPage::preferences() const
{
    try {
        if (const auto &latest = _context.container.read(app::preferencesProvider).latest()) {
            return *latest;
        }
    } catch (...) {
    }
    return AppPreferences();
}

void BackupPage::render()
{
    // Every stored choice rebuilds the body: the keyboard stays on the control it was on, so the
    // arrow keys go on stepping through a drop-down, and the view stays where it was scrolled.
    QWidget *focused = QApplication::focusWidget();
    // The focus is remembered by name because setBody() replaces the widget itself. A focused
    // widget outside this page gives an empty name, so a rebuild in the background does not pull
    // the keyboard away from it.
    const QString focusedName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
    auto *scroll = findChild<QScrollArea *>();
    const int offset = scroll != nullptr ? scroll->verticalScrollBar()->value() : 0;
    setBody(buildBody(preferences()));
    showContent();
    if (!focusedName.isEmpty()) {
        // The control may be missing from the new body: after the automatic backup is turned off,
        // its buttons are no longer built, and the focus is then left as it is.
        if (auto *again = body()->findChild<QWidget *>(focusedName)) {
            again->setFocus(Qt::OtherFocusReason);
        }
    }
    if (scroll != nullptr && offset > 0) {
        // Deferred to the next pass of the event loop, because the scroll bar limits a value to
        // its current range and the new body has not been laid out yet. With the scroll area as
        // context, the call is dropped if that is destroyed first.
        QTimer::singleShot(0, scroll, [scroll, offset] { scroll->verticalScrollBar()->setValue(offset); });
    }
}

// Builds a complete new widget tree from one set of preferences. The widgets keep no link to those
// values, so a later change shows only through another build.
QWidget *BackupPage::buildBody(const AppPreferences &preferences)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(8);

    // Judged against the time of this build, so a page left open turns overdue only when something
    // makes it render again.
    const BackupStatus status = backupStatus(preferences, nowUtc(this));
    auto *statusCard = new ui::Card;
    statusCard->setObjectName(QStringLiteral("backupStatusCard"));
    statusCard->setColor(status.overdue ? &ui::ColorScheme::errorContainer : &ui::ColorScheme::primaryContainer);
    auto *statusLayout = statusCard->body();
    auto *statusTile = new ui::ListTile(status.title, status.subtitle);
    statusTile->setObjectName(QStringLiteral("backupStatus"));
    statusTile->setLeadingGlyph(status.overdue ? ui::glyphs::warning : verifiedGlyph,
        status.overdue ? &ui::ColorScheme::onErrorContainer : &ui::ColorScheme::onPrimaryContainer);
    statusLayout->addWidget(statusTile);
    layout->addWidget(statusCard);

    layout->addWidget(new ui::SectionHeader(QStringLiteral("Backup do perfil")));
    auto *exportTile = actionTile(QStringLiteral("exportTile"), uploadGlyph, QStringLiteral("Exportar backup"),
        QStringLiteral("Arquivo .fbak criptografado com uma senha. Guarde em um pendrive, no Drive, no e-mail…"));
    auto *importTile = actionTile(QStringLiteral("importTile"), downloadGlyph, QStringLiteral("Importar backup"),
        QStringLiteral("Mesclar com os dados deste aparelho ou substituir tudo."));
    connect(exportTile, &ui::ListTile::clicked, this, [this] { startFlow(this, exportFlow); });
    connect(importTile, &ui::ListTile::clicked, this, [this] { startFlow(this, importFlow); });
    layout->addWidget(exportTile);
    layout->addWidget(importTile);

    layout->addWidget(new ui::SectionHeader(QStringLiteral("Backup automático")));
    layout->addWidget(buildAutoBackupCard(preferences));

    layout->addWidget(new ui::SectionHeader(QStringLiteral("Planilha")));
    auto *csvTile = actionTile(QStringLiteral("csvTile"), tableGlyph, QStringLiteral("Exportar lançamentos (CSV)"),
        QStringLiteral("Para abrir no Excel ou no Google Planilhas. Atenção: este arquivo não é criptografado."));
    connect(csvTile, &ui::ListTile::clicked, this, [this] { startFlow(this, exportCsvFlow); });
    layout->addWidget(csvTile);

    layout->addWidget(new ui::SectionHeader(QStringLiteral("Lembrete")));
    // A wrapping label: the title is longer than a narrow window's row.
    auto *reminder = new ui::Label(QStringLiteral("Avisar quando o último backup tiver mais de"), &ui::TextTheme::bodyLarge);
    reminder->setWordWrap(true);
    // Lined up with the texts of the tiles above and with its drop-down.
    reminder->setContentsMargins(56, 8, 16, 4);
    // The value 0 stands for never reminding and is stored like any other choice.
    auto *reminderChoice = numberDropDown(QStringLiteral("reminderDays"),
        {{QStringLiteral("3 dias"), 3}, {QStringLiteral("7 dias"), 7}, {QStringLiteral("15 dias"), 15},
            {QStringLiteral("30 dias"), 30}, {QStringLiteral("Nunca avisar"), 0}},
        offeredOr(preferences.backupReminderDays(), {0, 3, 7, 15, 30}, 7));
    // The question is a separate label above the drop-down, so a screen reader would not connect
    // the two without this name.
    reminderChoice->setAccessibleName(reminder->text());
    // The choice is reduced to a plain int before the flow starts, so the task does not refer to
    // the signal's argument. An item without a valid value stores the setting's fallback.
    connect(reminderChoice, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
        const int days = value.isValid() ? value.toInt() : settings::backupReminderDays.fallback;
        startFlow(this, [days](ui::FlowGuard guard, QPointer<BackupPage> page) {
            return storeChoiceFlow(std::move(guard), page, settings::backupReminderDays, days);
        });
    });
    layout->addWidget(reminder);
    layout->addWidget(indented(reminderChoice));

    auto *info = new ui::Label(QStringLiteral("Cada perfil tem o próprio backup. Para usar o app em outro aparelho, exporte aqui e, no outro aparelho, use \"Restaurar de um arquivo de backup\" (ao criar um perfil) ou \"Importar backup\". Para manter os aparelhos sempre iguais, use a Sincronização."),
        &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant);
    info->setWordWrap(true);
    layout->addSpacing(8);
    layout->addWidget(info);
    // Takes up the spare height, so in a tall window the sections stay together at the top instead
    // of spreading out.
    layout->addStretch(1);
    return body;
}

// The stored folder decides which card is built: without one there is a single tile to turn the
// backup on, and with one there are the folder, the two choices and the buttons.
QWidget *BackupPage::buildAutoBackupCard(const AppPreferences &preferences)
{
    auto *card = new ui::Card;
    card->setObjectName(QStringLiteral("autoBackupCard"));
    auto *layout = card->body();
    if (!preferences.autoBackupDir()) {
        auto *turnOn = actionTile(QStringLiteral("autoBackupOn"), cloudDoneGlyph, QStringLiteral("Ligar backup automático"),
            QStringLiteral("Salva sozinho um backup criptografado numa pasta que você escolher. Dica: uma pasta do OneDrive ou do Google Drive também guarda uma cópia na nuvem."));
        connect(turnOn, &ui::ListTile::clicked, this, [this] {
            startFlow(this, [](ui::FlowGuard guard, QPointer<BackupPage> page) { return turnOnFlow(std::move(guard), page, false); });
        });
        layout->addWidget(turnOn);
        return card;
    }
    // A stored error changes only the glyph and colours of the folder tile. The backup still
    // counts as on, and its controls stay available for another try or another folder.
    const bool failed = preferences.autoBackupError().has_value();
    auto *folder = new ui::ListTile(*preferences.autoBackupDir(), autoBackupStatusLine(preferences));
    folder->setObjectName(QStringLiteral("autoBackupFolder"));
    // A long path must not widen the screen past the window.
    folder->titleLabel()->setElided(true, 2);
    folder->setLeadingGlyph(failed ? errorGlyph : cloudDoneGlyph, failed ? &ui::ColorScheme::error : &ui::ColorScheme::primary);
    if (failed) {
        folder->setAccentColor(&ui::ColorScheme::error);
    }
    layout->addWidget(folder);

    auto *frequency = new ui::ListTile(QStringLiteral("Frequência"));
    frequency->setLeadingGlyph(folderGlyph);
    auto *days = numberDropDown(QStringLiteral("autoBackupDays"),
        {{QStringLiteral("Todo dia"), 1}, {QStringLiteral("A cada 3 dias"), 3}, {QStringLiteral("Toda semana"), 7}},
        offeredOr(preferences.autoBackupDays(), {1, 3, 7}, 1));
    layout->addWidget(frequency);
    layout->addWidget(indented(days));
    auto *keep = new ui::ListTile(QStringLiteral("Manter os últimos"));
    keep->setLeadingGlyph(folderGlyph);
    auto *files = numberDropDown(QStringLiteral("autoBackupKeep"),
        {{QStringLiteral("5 arquivos"), 5}, {QStringLiteral("10 arquivos"), 10}, {QStringLiteral("30 arquivos"), 30}},
        offeredOr(preferences.autoBackupKeep(), {5, 10, 30}, 10));
    layout->addWidget(keep);
    layout->addWidget(indented(files));
    // Connects both drop-downs in the same way. The inner lambda copies the setting, because this
    // helper's parameters are gone by the time the user picks a value.
    const auto storeOnChoice = [this](ui::DropDown *dropDown, Setting<int> setting) {
        connect(dropDown, &ui::DropDown::activated, this, [this, setting](int, const QVariant &value) {
            const int number = value.isValid() ? value.toInt() : setting.fallback;
            startFlow(this, [setting, number](ui::FlowGuard guard, QPointer<BackupPage> page) {
                return storeChoiceFlow(std::move(guard), page, setting, number);
            });
        });
    };
    storeOnChoice(days, settings::autoBackupDays);
    storeOnChoice(files, settings::autoBackupKeep);

    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    auto *now = new ui::Button(QStringLiteral("Fazer agora"), ui::Button::Variant::text);
    now->setObjectName(QStringLiteral("autoBackupNow"));
    auto *change = new ui::Button(QStringLiteral("Trocar pasta"), ui::Button::Variant::text);
    change->setObjectName(QStringLiteral("autoBackupChange"));
    auto *off = new ui::Button(QStringLiteral("Desligar"), ui::Button::Variant::text);
    off->setObjectName(QStringLiteral("autoBackupOff"));
    for (ui::Button *button : {now, change, off}) {
        row->addWidget(button);
    }
    connect(now, &QAbstractButton::clicked, this, [this] { startFlow(this, runNowFlow); });
    connect(change, &QAbstractButton::clicked, this, [this] {
        // The true keeps the stored password: only the folder is asked for, and a backup is then
        // made there at once.
        startFlow(this, [](ui::FlowGuard guard, QPointer<BackupPage> page) { return turnOnFlow(std::move(guard), page, true); });
    });
    connect(off, &QAbstractButton::clicked, this, [this] { startFlow(this, turnOffFlow); });
    layout->addWidget(buttons);
    return card;
}

}  // namespace vorlek::features
