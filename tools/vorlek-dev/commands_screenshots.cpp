// vorlek-dev screenshots --out DIR: every screen that exists, over a generated profile, at
// 1280 × 720 and 400 × 800, light and dark, rendered offscreen into PNG files named by route.
#include "commands.h"

#include "app/app_root.h"
#include "features/app_features.h"

#include "app/providers/settings_providers.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "features/backup/backup_dialogs.h"
#include "features/backup/backup_page.h"
#include "features/feature_routes.h"
#include "shared/ui/list_tile.h"
#include "app/pages/app_context.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/settings_providers.h"
#include "features/accounts/accounts_routes.h"
#include "shared/ui/modal_overlay.h"
#include "features/bills/bills_page.h"
#include "core/errors.h"
#include "app/session/session_controller.h"
#include "app/shell/app_shell.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/cards/card_detail_page.h"
#include "features/cards/card_plastic.h"
#include "features/lock/lock_page.h"
#include "features/sync/sync_flows.h"
#include "features/sync/sync_indicator.h"
#include "features/sync/sync_page.h"
#include "shared/ui/snack_bar.h"
#include "app/providers/run_providers.h"
#include "data/sync/sync_link.h"
#include "shared/ui/detached_task.h"
#include "features/onboarding/onboarding_page.h"
#include "features/planning/goal_card.h"
#include "features/planning/planning_forms.h"
#include "features/planning/planning_page.h"
#include "features/settings/pin_dialogs.h"
#include "features/settings/settings_page.h"

#include "features/transactions/transaction_form.h"
#include "features/transactions/transactions_page.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/switch.h"
#include "shared/ui/modal_overlay.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "platform/fake/notifications_fake.h"
#include "platform/fake/system_theme_fake.h"
#include "features/onboarding/onboarding_widgets.h"
#include "shared/display/money_text.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/text_field.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace vorlek::dev {

namespace {

constexpr char screenshotPin[] = "482915";

class ToolHost final : public engine::EngineHost {
public:
    engine::MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return {}; }
    QStringList entryArguments() const override { return {}; }

private:
    engine::MessageChannels _channels;
};

struct Files {
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    QString folder;
    // A backup of the generated profile, opened by the import sheet and the wizard's restore.
    QString backupFile;
};

constexpr char screenshotBackupPassword[] = "senha-das-capturas";

template<typename Widget>
Widget *visible(QWidget &root)
{
    for (Widget *widget : root.findChildren<Widget *>()) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Turns the event loop until the condition holds (at most about ten seconds).
QCoro::Task<bool> waitFor(std::function<bool()> condition)
{
    for (int round = 0; round < 100 && !condition(); ++round) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
    co_return condition();
}

QCoro::Task<void> settleFrames()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(400));
}

QCoro::Task<void> makeProfile(Files files)
{
    VaultContext context{files.store, std::make_shared<FixedAppSupportFolder>(files.folder), files.clock};
    app::SessionServices services;
    services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
    services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
    services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
    services.clock = files.clock;
    app::SessionController session(std::move(services));
    co_await session.init();
    app::OnboardingData data;
    data.userName = QStringLiteral("Ana Souza");
    data.pin = QString::fromLatin1(screenshotPin);
    data.modules = {AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};
    data.accountName = QStringLiteral("Conta corrente");
    data.accountIcon = QStringLiteral("bank");
    data.accountColor = 0xFF1E88E5;
    co_await session.completeOnboarding(data);
    co_await session.lock();
}

QCoro::Task<void> fillProfile(Files files)
{
    QString key;
    QString profileId;
    for (auto it = files.store->entries().cbegin(); it != files.store->entries().cend(); ++it) {
        if (it.key().endsWith(QStringLiteral("_db_key"))) {
            key = it.value();
            profileId = it.key().mid(5, it.key().size() - 5 - 7);
        }
    }
    CommandTable table;
    registerFinanceCommands(table);
    Options generate{{QStringLiteral("db"), QDir(files.folder).filePath(QStringLiteral("profile_%1.db").arg(profileId))},
                     {QStringLiteral("hexkey"), key},
                     {QStringLiteral("seed"), QStringLiteral("7")},
                     {QStringLiteral("transactions"), QStringLiteral("600")}};
    co_await table.at(QStringLiteral("generate")).run(generate);
    const std::unique_ptr<AppDatabase> database = co_await openProfileDatabase(generate.at(QStringLiteral("db")), key.toLatin1());
    const QByteArray sealed = (co_await BackupService(*database).exportBackup(QString::fromLatin1(screenshotBackupPassword))).bytes;
    co_await database->close();
    features::writeBackupFile(files.backupFile, sealed);
}

std::unique_ptr<QWidget> startRoot(engine::EngineHost &host, const Files &files, QSize size, bool dark)
{
    app::RootPlatform platform;
    platform.clock = files.clock;
    platform.folder = std::make_shared<FixedAppSupportFolder>(files.folder);
    platform.store = files.store;
    platform.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
    platform.notifications = std::make_shared<platform::FakeNotifications>();
    auto theme = std::make_unique<platform::FakeSystemTheme>();
    theme->set(dark ? platform::ColorScheme::dark : platform::ColorScheme::light);
    platform.systemTheme = std::move(theme);
    auto root = app::createAppRoot(host, features::appFeatures(), std::move(platform));
    root->resize(size);
    root->show();
    return root;
}

QString fileName(const QString &route, QSize size, bool dark)
{
    QString name = route == QLatin1String("/") ? QStringLiteral("root") : route.mid(1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("%1-%2x%3-%4.png").arg(name).arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
}

// Amounts that count up to their figure over 600 ms, shown at their figure: a shot taken while
// one runs would show a number the data never held.
void finishAmountAnimations(QWidget &root)
{
    for (ui::AnimatedMoney *money : root.findChildren<ui::AnimatedMoney *>()) {
        QVariantAnimation *animation = money->animation();
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->duration());
        }
    }
}

QCoro::Task<int> save(QWidget &root, const QDir &out, const QString &route, QSize size, bool dark)
{
    co_await settleFrames();
    finishAmountAnimations(root);
    const QString path = out.filePath(fileName(route, size, dark));
    if (!root.grab().save(path)) {
        QTextStream(stderr) << "Não foi possível gravar " << path << Qt::endl;
        co_return 1;
    }
    QTextStream(stdout) << path << Qt::endl;
    co_return 0;
}

void typePin(QWidget &pad, const QString &digits = QString::fromLatin1(screenshotPin))
{
    QWidget *target = pad.focusProxy() != nullptr ? pad.focusProxy() : &pad;
    for (const QChar digit : digits) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
        QApplication::sendEvent(target, &release);
    }
}

ui::Button *enabledButton(QWidget &root, const QString &text)
{
    for (ui::Button *button : root.findChildren<ui::Button *>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

QCoro::Task<bool> press(QWidget *root, QString text)
{
    if (!co_await waitFor([root, text] { return enabledButton(*root, text) != nullptr; })) {
        co_return false;
    }
    enabledButton(*root, text)->click();
    co_return true;
}

// Answers the open system file dialog with `path`, as typed into its name field.
QCoro::Task<bool> chooseInFileDialog(QWidget *root, QString path)
{
    const auto open = [root]() -> QFileDialog * {
        for (QFileDialog *dialog : root->window()->findChildren<QFileDialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    };
    if (!co_await waitFor([open] { return open() != nullptr; })) {
        co_return false;
    }
    QFileDialog *dialog = open();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        co_return false;
    }
    name->setText(path);
    static_cast<QDialog *>(dialog)->accept();
    co_return true;
}

// Types the backup's password into the open password dialog and continues.
QCoro::Task<bool> typeBackupPassword(QWidget *root)
{
    const auto field = [root]() -> ui::TextField * {
        for (auto *candidate : root->findChildren<ui::TextField *>(QStringLiteral("passwordField"))) {
            if (candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    };
    if (!co_await waitFor([field] { return field() != nullptr; })) {
        co_return false;
    }
    field()->lineEdit()->insert(QString::fromLatin1(screenshotBackupPassword));
    co_return co_await press(root, QStringLiteral("Continuar"));
}

// The wizard's steps in turn, each saved once it shows.
QCoro::Task<int> renderWizardSteps(QWidget *root, QDir out, QSize size, bool dark)
{
    int failures = 0;
    if (!co_await press(root, QStringLiteral("Começar"))) {
        co_return 1;
    }
    failures += co_await save(*root, out, QStringLiteral("/welcome/name"), size, dark);
    for (auto *field : root->findChildren<ui::TextField *>(QStringLiteral("profileNameField"))) {
        if (field->isVisible()) {
            field->lineEdit()->insert(QStringLiteral("Ana Souza"));
        }
    }
    if (!co_await press(root, QStringLiteral("Continuar"))) {
        co_return failures + 1;
    }
    failures += co_await save(*root, out, QStringLiteral("/welcome/pin"), size, dark);
    // Create, confirm with another PIN (the mismatch), then create and confirm for real.
    const struct {
        const char *pin;
        const char *shotAfter;
    } entries[] = {{"246810", "/welcome/pin-confirm"}, {"135790", "/welcome/pin-mismatch"}, {"246810", nullptr}, {"246810", nullptr}};
    for (const auto &entry : entries) {
        if (!co_await waitFor([root] { return visible<ui::PinPad>(*root) != nullptr && visible<ui::PinPad>(*root)->isEnabled(); })) {
            co_return failures + 1;
        }
        typePin(*visible<ui::PinPad>(*root), QString::fromLatin1(entry.pin));
        co_await settleFrames();
        if (entry.shotAfter != nullptr) {
            failures += co_await save(*root, out, QString::fromLatin1(entry.shotAfter), size, dark);
        }
    }
    if (!co_await waitFor([root] { return !root->findChildren<features::ChoiceCard *>().isEmpty(); })) {
        co_return failures + 1;
    }
    failures += co_await save(*root, out, QStringLiteral("/welcome/modules"), size, dark);
    root->findChildren<features::ChoiceCard *>().at(0)->click();
    if (!co_await press(root, QStringLiteral("Continuar"))) {
        co_return failures + 1;
    }
    failures += co_await save(*root, out, QStringLiteral("/welcome/account"), size, dark);
    co_return failures;
}

// Dismisses the open form or sheet the way the user does.
QCoro::Task<void> dismissForm(QWidget &root)
{
    if (auto *form = visible<ui::FormPanel>(root)) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form, &escape);
    }
    co_await settleFrames();
}

// The card form, a card's detail and its invoice payment.
QCoro::Task<int> renderCardScreens(QWidget *root, QDir out, QSize size, bool dark)
{
    int failures = 0;
    QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, QStringLiteral("/cards")));
    co_await settleFrames();
    const auto buttons = root->findChildren<QAbstractButton *>();
    const auto fab = std::find_if(buttons.cbegin(), buttons.cend(), [](QAbstractButton *button) {
        return button->isVisible() && button->text() == QStringLiteral("Novo cartão");
    });
    if (fab != buttons.cend()) {
        (*fab)->click();
        co_await settleFrames();
        failures += co_await save(*root, out, QStringLiteral("/cards/new"), size, dark);
        co_await dismissForm(*root);
    }
    auto *face = visible<features::CardPlastic>(*root);
    if (face == nullptr) {
        co_return failures;
    }
    emit face->clicked();
    if (!co_await waitFor([root] { return visible<features::CardDetailPage>(*root) != nullptr; })) {
        co_return failures + 1;
    }
    co_await settleFrames();
    failures += co_await save(*root, out, QStringLiteral("/cards/detail"), size, dark);
    for (const QString &label : {QStringLiteral("Pagar fatura"), QStringLiteral("Adiantar pagamento")}) {
        if (enabledButton(*root, label) != nullptr) {
            enabledButton(*root, label)->click();
            co_await settleFrames();
            failures += co_await save(*root, out, QStringLiteral("/cards/pay"), size, dark);
            // The date picker, over the form that opened it.
            auto *otherDate = root->findChild<QAbstractButton *>(QStringLiteral("otherDateChip"));
            if (otherDate != nullptr && otherDate->isVisible()) {
                otherDate->click();
                co_await settleFrames();
                failures += co_await save(*root, out, QStringLiteral("/cards/pay-date"), size, dark);
                if (!co_await press(root, QStringLiteral("Cancelar"))) {
                    ++failures;
                }
                co_await settleFrames();
            }
            co_await dismissForm(*root);
            break;
        }
    }
    co_return failures;
}

// Scrolls the open form so that `field` sits near the top of its surface.
void scrollFormTo(QWidget &field)
{
    for (QWidget *above = field.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            scroll->verticalScrollBar()->setValue(field.mapTo(scroll->widget(), QPoint(0, 0)).y() - 96);
            return;
        }
    }
}

template<typename Widget>
Widget *visibleNamed(QWidget &root, const QString &name)
{
    for (Widget *widget : root.findChildren<Widget *>(name)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void pressKey(QWidget &target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

// Turns repeating on and picks the end date the picker offers (a year on), showing the block.
QCoro::Task<int> fillRepeat(QWidget &root)
{
    auto *repeat = visibleNamed<ui::SwitchTile>(root, QStringLiteral("repeatSwitch"));
    if (repeat == nullptr) {
        co_return 1;
    }
    repeat->control()->click();
    co_await settleFrames();
    auto *end = visibleNamed<ui::ActionChip>(root, QStringLiteral("endDateChip"));
    if (end == nullptr) {
        co_return 1;
    }
    end->click();
    if (!co_await press(&root, QStringLiteral("OK"))) {
        co_return 1;
    }
    co_await settleFrames();
    scrollFormTo(*repeat);
    co_return 0;
}

// A purchase of 100,00 in three installments, so the invoice hint reads its longer text.
void fillInstallments(QWidget &root)
{
    if (auto *amount = visible<ui::CentsField>(root)) {
        for (const Qt::Key digit : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0}) {
            QKeyEvent typed(QEvent::KeyPress, digit, Qt::NoModifier, QString(QChar(u'0' + (digit - Qt::Key_0))));
            QApplication::sendEvent(amount->lineEdit(), &typed);
        }
    }
    if (auto *installments = visibleNamed<QWidget>(root, QStringLiteral("installmentsField"))) {
        pressKey(*installments, Qt::Key_Down);
        pressKey(*installments, Qt::Key_Down);
    }
}

// The transactions screen over every date, its filter sheet, and the entry form in each of its
// modes: new expense, transfer, repeating with an end date, editing, a card purchase (also in
// installments) and an invoice payment's summary.
QCoro::Task<int> renderTransactionScreens(QWidget *root, QDir out, QSize size, bool dark)
{
    int failures = 0;
    QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, QStringLiteral("/transactions")));
    co_await settleFrames();
    QPointer<features::TransactionsPage> page(visible<features::TransactionsPage>(*root));
    app::AppContext *context = app::contextOf(page);
    if (page == nullptr || context == nullptr) {
        co_return failures + 1;
    }
    page->setFilter({.allPeriods = true});
    failures += co_await save(*root, out, QStringLiteral("/transactions/all"), size, dark);
    page->openFilters();
    failures += co_await save(*root, out, QStringLiteral("/transactions/filters"), size, dark);
    ui::dismissOverlays(root->window());
    co_await settleFrames();

    const QList<TransactionRecord> entries = context->container.read(app::transactionsProvider).valueOr();
    const QList<CreditCard> cards = context->container.read(app::cardsProvider).valueOr();
    const auto firstOf = [&entries](auto test) -> std::optional<TransactionRecord> {
        const auto found = std::find_if(entries.cbegin(), entries.cend(), test);
        return found == entries.cend() ? std::nullopt : std::optional(*found);
    };
    std::vector<std::pair<QString, features::TransactionFormArgs>> forms{{QStringLiteral("/transactions/form"), {}},
                                                                         {QStringLiteral("/transactions/form-transfer"), {}},
                                                                         {QStringLiteral("/transactions/form-repeat"), {}}};
    if (const auto expense = firstOf([](const TransactionRecord &e) { return e.type == TransactionType::expense && !e.cardId; })) {
        forms.push_back({QStringLiteral("/transactions/form-edit"), {.existing = *expense}});
    }
    if (!cards.isEmpty()) {
        forms.push_back({QStringLiteral("/transactions/form-card"), {.cardId = cards.first().id}});
        forms.push_back({QStringLiteral("/transactions/form-installments"), {.cardId = cards.first().id}});
    }
    if (const auto payment = firstOf([](const TransactionRecord &e) { return e.type == TransactionType::cardPayment; })) {
        forms.push_back({QStringLiteral("/transactions/form-payment"), {.existing = *payment}});
    }
    for (const auto &[name, args] : forms) {
        if (page == nullptr) {
            co_return failures + 1;
        }
        app::startDetached(features::showTransactionForm(page, *context, args), "screenshot form");
        co_await settleFrames();
        if (name.endsWith(QStringLiteral("-transfer"))) {
            if (auto *type = visible<ui::SegmentedButton>(*root)) {
                type->activateAccessibleChoice(2);
            }
        }
        if (name.endsWith(QStringLiteral("-repeat"))) {
            failures += co_await fillRepeat(*root);
        }
        if (name.endsWith(QStringLiteral("-installments"))) {
            fillInstallments(*root);
            co_await settleFrames();
        }
        failures += co_await save(*root, out, name, size, dark);
        ui::dismissOverlays(root->window());
        co_await settleFrames();
    }
    co_return failures;
}

const QStringList shellRoutes{
    QStringLiteral("/home"), QStringLiteral("/transactions"), QStringLiteral("/accounts"), QStringLiteral("/cards"),
    QStringLiteral("/bills"), QStringLiteral("/planning"), QStringLiteral("/reports"), QStringLiteral("/categories"),
    QStringLiteral("/backup"), QStringLiteral("/sync"), QStringLiteral("/settings"), QStringLiteral("/more"),
};

// The backup screen's dialogs that open without a file: the new password and the spreadsheet's
// warning, each dismissed again after its shot.
// The import sheet over the generated profile's own backup.
QCoro::Task<int> renderImportSheet(QWidget *root, QDir out, QSize size, bool dark, QString backupFile)
{
    auto *tile = root->findChild<ui::ListTile *>(QStringLiteral("importTile"));
    if (tile == nullptr) {
        co_return 1;
    }
    emit tile->clicked();
    if (!co_await chooseInFileDialog(root, backupFile) || !co_await typeBackupPassword(root)
        || !co_await waitFor([root] {
               auto *sheet = root->findChild<QWidget *>(QStringLiteral("importSheet"));
               return sheet != nullptr && sheet->isVisible();
           })) {
        ui::dismissOverlays(root->window());
        co_return 1;
    }
    const int failures = co_await save(*root, out, QStringLiteral("/backup/import"), size, dark);
    ui::dismissOverlays(root->window());
    co_await settleFrames();
    co_return failures;
}

// The automatic-backup card once it is on, with a folder that was never written to; off again
// after the shot.
QCoro::Task<int> renderAutoBackupOn(QWidget *root, QDir out, QSize size, bool dark)
{
    app::AppContext *context = app::contextOf(visible<app::AppShell>(*root));
    if (context == nullptr) {
        co_return 1;
    }
    auto settings = context->container.read(app::settingsRepoProvider);
    co_await settings->set(SettingsKeys::autoBackupDir.toString(), QStringLiteral("/media/ana/PENDRIVE-KINGSTON-32GB/Documentos/Finanças da família/Backups automáticos do Vorlek"));
    int failures = 1;
    if (co_await waitFor([root] { return root->findChild<ui::ListTile *>(QStringLiteral("autoBackupFolder")) != nullptr; })) {
        if (auto *scroll = visible<features::BackupPage>(*root)->findChild<QScrollArea *>()) {
            auto *card = root->findChild<QWidget *>(QStringLiteral("autoBackupCard"));
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 56);
        }
        failures = co_await save(*root, out, QStringLiteral("/backup/auto-on"), size, dark);
    }
    co_await settings->set(SettingsKeys::autoBackupDir.toString(), QString());
    co_await settleFrames();
    co_return failures;
}

QCoro::Task<int> renderBackupDialogs(QWidget *root, QDir out, QSize size, bool dark, QString backupFile)
{
    QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, QStringLiteral("/backup")));
    co_await settleFrames();
    int failures = 0;
    const struct {
        const char *tile;
        const char *shot;
    } dialogs[] = {{"exportTile", "/backup/password"}, {"csvTile", "/backup/csv-confirm"}};
    for (const auto &dialog : dialogs) {
        auto *tile = root->findChild<ui::ListTile *>(QString::fromLatin1(dialog.tile));
        if (tile == nullptr) {
            ++failures;
            continue;
        }
        emit tile->clicked();
        failures += co_await save(*root, out, QString::fromLatin1(dialog.shot), size, dark);
        ui::dismissOverlays(root->window());
        co_await settleFrames();
    }
    failures += co_await renderImportSheet(root, out, size, dark, backupFile);
    failures += co_await renderAutoBackupOn(root, out, size, dark);
    co_return failures;
}

// The forms of the accounts and categories screens, and one account's detail page.
QCoro::Task<int> renderAccountsAndCategories(QWidget *root, QDir out, QSize size, bool dark)
{
    int failures = 0;
    auto *shell = visible<app::AppShell>(*root);
    app::AppContext *context = app::contextOf(shell);
    const struct {
        const char *route;
        const char *button;
        const char *shot;
    } forms[] = {{"/accounts", "Nova conta", "/accounts/form"}, {"/categories", "Nova categoria", "/categories/form"}};
    for (const auto &form : forms) {
        QMetaObject::invokeMethod(shell, "navigateRequested", Q_ARG(QString, QString::fromLatin1(form.route)));
        co_await settleFrames();
        for (auto *button : root->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QString::fromLatin1(form.button)) {
                button->click();
                break;
            }
        }
        failures += co_await save(*root, out, QString::fromLatin1(form.shot), size, dark);
        ui::dismissOverlays(root->window());
        co_await settleFrames();
    }
    if (context == nullptr) {
        co_return failures + 1;
    }
    // The accounts page is gone and its list with it: hold the list open until it is read again.
    app::ProviderWatcher watcher(context->container, [] {}, nullptr);
    QList<Account> accounts;
    for (int attempt = 0; attempt < 25 && accounts.isEmpty(); ++attempt) {
        accounts = watcher.watch(app::accountsProvider).valueOr();
        if (accounts.isEmpty()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
        }
    }
    if (accounts.isEmpty()) {
        co_return failures + 1;
    }
    context->router.push(features::accountDetail(accounts.first().id));
    failures += co_await save(*root, out, QStringLiteral("/accounts/detail"), size, dark);
    context->router.pop();
    co_return failures;
}

// Each planning form opened over the planning screen, then dismissed.
QCoro::Task<int> renderPlanningForms(QWidget &root, QDir out, QSize size, bool dark)
{
    int failures = 0;
    auto *page = visible<features::PlanningPage>(root);
    if (page == nullptr) {
        co_return 1;
    }
    const QPointer<features::PlanningPage> guarded(page);
    // The budget tab at its end, where the floating button must leave the closing note free.
    if (const QPointer<QScrollArea> scroll = page->findChild<QScrollArea *>()) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        failures += co_await save(root, out, QStringLiteral("/planning/budget-end"), size, dark);
        if (scroll != nullptr) {
            scroll->verticalScrollBar()->setValue(0);
        }
    }
    const std::vector<std::pair<QString, std::function<void()>>> forms{
        {QStringLiteral("/planning/budget-form"), [guarded] { features::openBudgetForm(guarded, std::nullopt); }},
        {QStringLiteral("/planning/goal-form"), [guarded] { features::openGoalForm(guarded, std::nullopt); }},
        {QStringLiteral("/planning/entry-form"),
         [guarded] {
             Goal goal;
             goal.name = QStringLiteral("Viagem");
             features::openEntryForm(guarded, goal, true);
         }},
    };
    for (const auto &[name, open] : forms) {
        if (guarded == nullptr) {
            co_return failures + 1;
        }
        open();
        failures += co_await save(root, out, name, size, dark);
        // Its button pressed with nothing filled in: the message shows above the button.
        if (auto *form = visible<ui::FormPanel>(root)) {
            form->submit();
            failures += co_await save(root, out, name + QStringLiteral("-error"), size, dark);
        }
        ui::dismissOverlays(root.window());
        co_await settleFrames();
    }
    if (guarded != nullptr) {
        guarded->selectTab(1);
        failures += co_await save(root, out, QStringLiteral("/planning/goals"), size, dark);
        if (auto *card = root.findChild<features::GoalCard *>(); card != nullptr && card->isVisible()) {
            features::openGoalDetail(card, card->progress().goal.id);
            failures += co_await save(root, out, QStringLiteral("/planning/goal-detail"), size, dark);
            ui::dismissOverlays(root.window());
            co_await settleFrames();
        }
    }
    co_return failures;
}

// The wizard's restore step: the generated profile's backup opened from the welcome step, then
// back to the welcome step.
QCoro::Task<int> renderRestoreStep(QWidget *root, QDir out, QSize size, bool dark, QString backupFile)
{
    if (!co_await press(root, QStringLiteral("Restaurar de um arquivo de backup")) || !co_await chooseInFileDialog(root, backupFile)
        || !co_await typeBackupPassword(root)
        || !co_await waitFor([root] {
               auto *card = root->findChild<QWidget *>(QStringLiteral("restoreCard"));
               return card != nullptr && card->isVisible();
           })) {
        ui::dismissOverlays(root->window());
        co_return 1;
    }
    int failures = co_await save(*root, out, QStringLiteral("/welcome/restore"), size, dark);
    for (auto *back : root->findChildren<QAbstractButton *>()) {
        if (back->isVisible() && back->toolTip() == QStringLiteral("Voltar")) {
            back->click();
            break;
        }
    }
    co_await settleFrames();
    co_return failures;
}

QCoro::Task<int> renderWelcome(QDir out, QSize size, bool dark, QString backupFile)
{
    QTemporaryDir empty;
    Files files;
    files.folder = empty.path();
    ToolHost host;
    auto root = startRoot(host, files, size, dark);
    QWidget *rootWidget = root.get();
    if (!co_await waitFor([rootWidget] { return visible<features::OnboardingPage>(*rootWidget) != nullptr; })) {
        co_return 1;
    }
    int failures = co_await save(*root, out, QStringLiteral("/welcome"), size, dark);
    // The cloud branch as this build offers it: without an OAuth client it says so and stays.
    if (co_await press(rootWidget, QStringLiteral("Já uso o Vorlek: entrar com Google"))) {
        failures += co_await save(*root, out, QStringLiteral("/welcome/cloud"), size, dark);
        ui::SnackBarHost::of(rootWidget)->hide();
    }
    failures += co_await renderRestoreStep(rootWidget, out, size, dark, backupFile);
    failures += co_await renderWizardSteps(rootWidget, out, size, dark);
    co_return failures;
}

// The bills screen's calendar (today selected) and the recurrences pushed above it.
QCoro::Task<int> renderBillViews(QWidget &root, QDir out, QSize size, bool dark)
{
    QMetaObject::invokeMethod(visible<app::AppShell>(root), "navigateRequested", Q_ARG(QString, QStringLiteral("/bills")));
    co_await settleFrames();
    int failures = 0;
    if (auto *bills = visible<features::BillsPage>(root)) {
        bills->setView(features::BillsView::calendar);
        bills->selectDay(QDate::currentDate().toString(Qt::ISODate));
        failures += co_await save(root, out, QStringLiteral("/bills/calendar"), size, dark);
        bills->setView(features::BillsView::list);
    }
    QMetaObject::invokeMethod(visible<app::AppShell>(root), "navigateRequested",
                              Q_ARG(QString, QStringLiteral("/bills/recurrences")));
    failures += co_await save(root, out, QStringLiteral("/bills/recurrences"), size, dark);
    co_return failures;
}

// The dashboard with each optional module turned off in turn, then with all of them on again.
QCoro::Task<int> renderDashboardModules(QWidget &root, QDir out, QSize size, bool dark)
{
    app::AppContext *context = app::contextOf(visible<app::AppShell>(root));
    if (context == nullptr) {
        co_return 1;
    }
    const auto settings = context->container.read(app::settingsRepoProvider);
    const QList<AppModule> all{AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};
    const std::pair<AppModule, const char *> modules[] = {
        {AppModule::bills, "/home/no-bills"}, {AppModule::cards, "/home/no-cards"},
        {AppModule::goals, "/home/no-goals"}, {AppModule::budget, "/home/no-budget"}};
    context->router.go(QStringLiteral("/home"));
    int failures = 0;
    for (const auto &[module, shot] : modules) {
        QList<AppModule> on = all;
        on.removeAll(module);
        co_await settings->setModules(on);
        failures += co_await save(root, out, QString::fromLatin1(shot), size, dark);
    }
    co_await settings->setModules({});
    failures += co_await save(root, out, QStringLiteral("/home/no-modules"), size, dark);
    co_await settings->setModules(all);
    co_return failures;
}

QCoro::Task<void> askForShot(features::SyncDialogs dialogs, QWidget *screen)
{
    co_await dialogs.askPassword(screen, {QStringLiteral("Senha da sincronização"),
        QStringLiteral("A senha foi trocada em outro aparelho. Digite a senha nova."),
        QStringLiteral("Senha incorreta. Tente de novo.")});
}

QCoro::Task<void> chooseForShot(QWidget *screen, QList<CloudFile> files)
{
    co_await features::chooseCloudProfile(screen, std::move(files), true);
}

// The sync screen with a link (in sync, then failed), its confirmations, the password dialog,
// the cloud choice and the dashboard's indicator on a header-coloured strip. The link is
// removed again, so the next rounds start unlinked.
QCoro::Task<int> renderSyncScreens(QWidget *root, QDir out, QSize size, bool dark)
{
    app::AppContext *context = app::contextOf(visible<app::AppShell>(*root));
    const std::shared_ptr<AppDatabase> database =
        context ? context->container.read(app::sessionProvider)->state().database : nullptr;
    if (database == nullptr) {
        co_return 1;
    }
    SyncLinkRepository links(*database);
    SyncLink link;
    link.fileId = QStringLiteral("screenshot");
    link.syncId = QStringLiteral("screenshot");
    link.keyHex = QString(64, QLatin1Char('0'));
    link.saltHex = QString(32, QLatin1Char('0'));
    link.email = QStringLiteral("ana.souza@gmail.com");
    link.lastAt = context->container.read(app::clockProvider)->nowLocal().addMicroseconds(-12LL * 60 * 1'000'000);
    co_await links.save(link);
    QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, QStringLiteral("/sync")));
    const auto shown = [root](const QString &name) {
        return [root, name] {
            const auto found = root->findChildren<QWidget *>(name);
            return std::any_of(found.cbegin(), found.cend(), [](QWidget *widget) { return widget->isVisible(); });
        };
    };
    int failures = co_await waitFor(shown(QStringLiteral("syncOn"))) ? 0 : 1;
    failures += co_await save(*root, out, QStringLiteral("/sync/linked"), size, dark);

    auto strip = std::make_unique<QWidget>(root);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x00, 0x4d, 0x40) : QColor(0x00, 0x79, 0x6b));
    strip->setPalette(palette);
    strip->setGeometry(0, 0, 96, 64);
    auto *indicator = new features::SyncIndicator(*context, Qt::white, strip.get());
    strip->show();
    indicator->adjustSize();
    indicator->move((strip->width() - indicator->width()) / 2, (strip->height() - indicator->height()) / 2);
    co_await settleFrames();
    failures += strip->grab().save(out.filePath(fileName(QStringLiteral("/sync/indicator"), size, dark))) ? 0 : 1;
    strip.reset();

    for (const char *row : {"disconnectRow", "deleteCloudRow"}) {
        const auto tiles = root->findChildren<ui::ListTile *>(QString::fromLatin1(row));
        const auto tile = std::find_if(tiles.cbegin(), tiles.cend(), [](ui::ListTile *item) { return item->isVisible(); });
        if (tile != tiles.cend()) {
            emit (*tile)->clicked();
            failures += co_await save(*root, out, QStringLiteral("/sync/") + QString::fromLatin1(row), size, dark);
            ui::dismissOverlays(root->window());
            co_await settleFrames();
        }
    }
    QWidget *page = visible<features::SyncPage>(*root);
    if (page == nullptr) {
        co_await links.clear();
        co_return failures + 1;
    }
    const features::SyncDialogs dialogs = features::windowSyncDialogs();
    app::startDetached(askForShot(dialogs, page), "screenshot");
    failures += co_await save(*root, out, QStringLiteral("/sync/password"), size, dark);
    ui::dismissOverlays(root->window());
    co_await settleFrames();
    const QList<CloudFile> files{CloudFile{QStringLiteral("a"), {}, QStringLiteral("Ana Souza"), {}},
                                 CloudFile{QStringLiteral("b"), {}, {}, {}}};
    app::startDetached(chooseForShot(page, files), "screenshot");
    failures += co_await save(*root, out, QStringLiteral("/sync/choose"), size, dark);
    ui::dismissOverlays(root->window());
    co_await settleFrames();

    link.error = QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
    co_await links.save(link);
    failures += co_await waitFor(shown(QStringLiteral("syncErrorText"))) ? 0 : 1;
    failures += co_await save(*root, out, QStringLiteral("/sync/failed"), size, dark);
    co_await links.clear();
    failures += co_await waitFor(shown(QStringLiteral("syncOff"))) ? 0 : 1;
    co_return failures;
}

// The settings screen further down, and each of its dialogs at its steps. The PIN dialogs are
// left before anything changes; the one wrong PIN typed is cleared by the right one after it.
QCoro::Task<int> renderSettingsScreens(QWidget *root, QDir out, QSize size, bool dark)
{
    QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, QStringLiteral("/settings")));
    if (!co_await waitFor([root] { return visible<features::SettingsPage>(*root) != nullptr; })) {
        QTextStream(stderr) << "A tela de configurações não apareceu." << Qt::endl;
        co_return 1;
    }
    int failures = 0;
    const QPointer<features::SettingsPage> page = visible<features::SettingsPage>(*root);
    if (auto *scroll = page->findChild<QScrollArea *>()) {
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        failures += co_await save(*root, out, QStringLiteral("/settings/middle"), size, dark);
        bar->setValue(bar->maximum());
        failures += co_await save(*root, out, QStringLiteral("/settings/end"), size, dark);
        bar->setValue(0);
    }
    const auto openRow = [page](const char *row) {
        if (auto *tile = page ? page->findChild<ui::ListTile *>(QString::fromLatin1(row)) : nullptr) {
            emit tile->clicked();
        }
    };
    openRow("nameRow");
    failures += co_await save(*root, out, QStringLiteral("/settings/name"), size, dark);
    ui::dismissOverlays(root->window());
    co_await settleFrames();

    openRow("deleteProfileRow");
    failures += co_await save(*root, out, QStringLiteral("/settings/delete-confirm"), size, dark);
    if (co_await press(root, QStringLiteral("Continuar"))
        && co_await waitFor([root] { return visible<features::VerifyPinDialog>(*root) != nullptr; })) {
        failures += co_await save(*root, out, QStringLiteral("/settings/verify-pin"), size, dark);
        typePin(*visible<features::VerifyPinDialog>(*root)->pinPad(), QStringLiteral("000000"));
        failures += co_await save(*root, out, QStringLiteral("/settings/verify-pin-wrong"), size, dark);
    } else {
        QTextStream(stderr) << "A confirmação com o PIN não apareceu." << Qt::endl;
        ++failures;
    }
    ui::dismissOverlays(root->window());
    co_await settleFrames();

    openRow("changePinRow");
    if (!co_await waitFor([root] { return visible<features::ChangePinDialog>(*root) != nullptr; })) {
        QTextStream(stderr) << "A troca de PIN não apareceu." << Qt::endl;
        co_return failures + 1;
    }
    const struct {
        const char *shot;
        const char *pinAfter;
    } steps[] = {{"/settings/change-pin", screenshotPin}, {"/settings/change-pin-new", "111111"},
                 {"/settings/change-pin-easy", "246810"}, {"/settings/change-pin-confirm", nullptr}};
    for (const auto &step : steps) {
        failures += co_await save(*root, out, QString::fromLatin1(step.shot), size, dark);
        auto *dialog = visible<features::ChangePinDialog>(*root);
        if (step.pinAfter == nullptr || dialog == nullptr) {
            break;
        }
        typePin(*dialog->pinPad(), QString::fromLatin1(step.pinAfter));
        co_await waitFor([dialog = QPointer(dialog)] { return dialog && !dialog->pinPad()->isBusy(); });
    }
    ui::dismissOverlays(root->window());
    co_await settleFrames();
    co_return failures;
}

QCoro::Task<int> renderProfile(Files files, QDir out, QSize size, bool dark)
{
    ToolHost host;
    auto root = startRoot(host, files, size, dark);
    QWidget *rootWidget = root.get();
    if (!co_await waitFor([rootWidget] { return visible<ui::PinPad>(*rootWidget) != nullptr; })) {
        QTextStream(stderr) << "A tela de bloqueio não apareceu." << Qt::endl;
        co_return 1;
    }
    int failures = co_await save(*root, out, QStringLiteral("/lock"), size, dark);
    typePin(*visible<ui::PinPad>(*root));
    if (!co_await waitFor([rootWidget] { return visible<app::AppShell>(*rootWidget) != nullptr; })) {
        QTextStream(stderr) << "O perfil não abriu." << Qt::endl;
        co_return 1;
    }
    for (const QString &route : shellRoutes) {
        QMetaObject::invokeMethod(visible<app::AppShell>(*root), "navigateRequested", Q_ARG(QString, route));
        failures += co_await save(*root, out, route, size, dark);
        if (route == QStringLiteral("/planning")) {
            failures += co_await renderPlanningForms(*root, out, size, dark);
        }
        // The screens whose figures follow the hide-values button, once more with it on.
        if (route == QStringLiteral("/planning") || route == QStringLiteral("/reports")) {
            if (auto *hide = visible<ui::HideValuesButton>(*root)) {
                hide->click();
                failures += co_await save(*root, out, route + QStringLiteral("/hidden"), size, dark);
                if (auto *planning = visible<features::PlanningPage>(*root)) {
                    planning->selectTab(0);
                    failures += co_await save(*root, out, QStringLiteral("/planning/budget-hidden"), size, dark);
                }
                hide->click();
            }
        }
    }
    failures += co_await renderBackupDialogs(rootWidget, out, size, dark, files.backupFile);
    failures += co_await renderAccountsAndCategories(rootWidget, out, size, dark);
    failures += co_await renderCardScreens(rootWidget, out, size, dark);

    failures += co_await renderTransactionScreens(rootWidget, out, size, dark);
    failures += co_await renderBillViews(*root, out, size, dark);
    failures += co_await renderDashboardModules(*root, out, size, dark);
    failures += co_await renderSyncScreens(rootWidget, out, size, dark);
    failures += co_await renderSettingsScreens(rootWidget, out, size, dark);
    co_return failures;
}

QCoro::Task<int> screenshotsCommand(Options options)
{
    const QDir out(requiredOption(options, QStringLiteral("out")));
    if (!QDir().mkpath(out.path())) {
        throw ArgumentError(QStringLiteral("Não foi possível criar ") + out.path());
    }
    QTemporaryDir profileFolder;
    Files files;
    files.folder = profileFolder.path();
    files.backupFile = QDir(files.folder).filePath(QStringLiteral("capturas.fbak"));
    co_await makeProfile(files);
    co_await fillProfile(files);

    int failures = 0;
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        for (const bool dark : {false, true}) {
            failures += co_await renderWelcome(out, size, dark, files.backupFile);
            failures += co_await renderProfile(files, out, size, dark);
        }
    }
    co_return failures == 0 ? 0 : 1;
}

}  // namespace

void registerScreenshotCommands(CommandTable &table)
{
    table[QStringLiteral("screenshots")] = {QStringLiteral("screenshots --out DIR"), screenshotsCommand};
}

}  // namespace vorlek::dev
