/*
 * Drives the live transactions page and entry form to save pictures of them. The flow shoots the
 * page over all dates and its filter sheet, then opens the form once for each name that
 * formsToShoot gives, and the ending of the name picks the input made before the shot. Failures
 * are counted and returned, not thrown, so that one missing widget does not stop the shots after
 * it.
 */
#include "features/transactions/transactions_screenshots.h"

#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "data/repositories/entry_reads.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transactions_page.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/detached_task.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/switch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace vorlek::features {

namespace {

// Turns repeating on and picks the end date the picker offers (a year on), showing the block.
QCoro::Task<int> fillRepeat(ScreenshotSession &shots)
{
    // Returns 0 when the block was filled and 1 when a widget or the OK button was not found,
    // which the caller adds to its failures.
    QWidget &root = shots.root();
    auto *repeat = visibleNamed<ui::SwitchTile>(root, QStringLiteral("repeatSwitch"));
    if (repeat == nullptr) {
        co_return 1;
    }
    repeat->control()->click();
    // The end date chip is looked up among visible widgets, so the frames have to settle after the
    // switch turns on.
    co_await settleFrames();
    auto *end = visibleNamed<ui::ActionChip>(root, QStringLiteral("endDateChip"));
    if (end == nullptr) {
        co_return 1;
    }
    end->click();
    if (!co_await shots.press(QStringLiteral("OK"))) {
        co_return 1;
    }
    // Lets the picker close and the form lay itself out before the scroll position is worked out.
    co_await settleFrames();
    scrollFormTo(*repeat);
    co_return 0;
}

// A purchase of 100,00 in three installments, so the invoice hint reads its longer text.
void fillInstallments(QWidget &root)
{
    if (auto *amount = visible<ui::CentsField>(root)) {
        // The field takes its digits as cents, so 1, 0, 0, 0, 0 make 10000 cents, which is 100,00.
        for (const Qt::Key digit : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0}) {
            // The event needs its text as well as its key: Key_1 minus Key_0 is 1, which added to
            // u'0' gives the character 1.
            QKeyEvent typed(QEvent::KeyPress, digit, Qt::NoModifier, QString(QChar(u'0' + (digit - Qt::Key_0))));
            QApplication::sendEvent(amount->lineEdit(), &typed);
        }
    }
    if (auto *installments = visibleNamed<QWidget>(root, QStringLiteral("installmentsField"))) {
        // Each press moves the choice by one, and two of them lead to three installments.
        pressKey(*installments, Qt::Key_Down);
        pressKey(*installments, Qt::Key_Down);
    }
}

// The forms to shoot, by shot name, over the generated profile's entries and cards: the entries
// are read from the database, since the page holds only the rows it shows.
QCoro::Task<std::vector<std::pair<QString, TransactionFormArgs>>> formsToShoot(const app::AppContext &context)
{
    // Held for the whole coroutine, because the reads below refer to the database across their
    // waits.
    const std::shared_ptr<AppDatabase> database = context.container.read(app::databaseProvider);
    // With no cards to be had the list is empty, and the card forms are left out.
    const QList<CreditCard> cards = context.container.read(app::cardsProvider).valueOr();
    const EntryReads reads(*database);
    const std::optional<TransactionRecord> expense = co_await reads.firstLiveEntry(TransactionType::expense, true);
    const std::optional<TransactionRecord> payment = co_await reads.firstLiveEntry(TransactionType::cardPayment, false);
    std::vector<std::pair<QString, TransactionFormArgs>> forms{{QStringLiteral("/transactions/form"), {}},
                                                               {QStringLiteral("/transactions/form-transfer"), {}},
                                                               {QStringLiteral("/transactions/form-repeat"), {}}};
    // A profile without such an entry gives one shot fewer, not a failure.
    if (expense) {
        forms.push_back({QStringLiteral("/transactions/form-edit"), {.existing = *expense}});
    }
    if (!cards.isEmpty()) {
        forms.push_back({QStringLiteral("/transactions/form-card"), {.cardId = cards.first().id}});
        forms.push_back({QStringLiteral("/transactions/form-installments"), {.cardId = cards.first().id}});
    }
    if (payment) {
        forms.push_back({QStringLiteral("/transactions/form-payment"), {.existing = *payment}});
    }
    co_return forms;
}

// Leaves the screen free of sheets and forms after each shot, so that the next one does not open
// on top of them.
QCoro::Task<int> shootTransactionScreens(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    int failures = 0;
    shots.navigate(QStringLiteral("/transactions"));
    co_await settleFrames();
    // A QPointer, since the page may be destroyed during any of the waits below; it then turns
    // null, which the loop checks before it opens each form.
    QPointer<TransactionsPage> page(visible<TransactionsPage>(*root));
    app::AppContext *context = app::contextOf(page);
    if (page == nullptr || context == nullptr) {
        co_return failures + 1;
    }
    // Over all dates, so the shot does not depend on the current month having entries.
    page->setFilter({.allPeriods = true});
    failures += co_await shots.save(QStringLiteral("/transactions/all"));
    page->openFilters();
    failures += co_await shots.save(QStringLiteral("/transactions/filters"));
    co_await shots.dismissAll();

    const std::vector<std::pair<QString, TransactionFormArgs>> forms = co_await formsToShoot(*context);
    for (const auto &[name, args] : forms) {
        if (page == nullptr) {
            co_return failures + 1;
        }
        // Started detached because the form has to stay open while it is filled and shot; the loop
        // closes it with dismissAll.
        ui::startDetached(showTransactionForm(page, *context, args), "screenshot form");
        co_await settleFrames();
        if (name.endsWith(QStringLiteral("-transfer"))) {
            if (auto *type = visible<ui::SegmentedButton>(*root)) {
                type->activateAccessibleChoice(2);
            }
        }
        if (name.endsWith(QStringLiteral("-repeat"))) {
            // A failure here is counted, but the form is still shot as it stands.
            failures += co_await fillRepeat(shots);
        }
        if (name.endsWith(QStringLiteral("-installments"))) {
            fillInstallments(*root);
            // Typed digits and key presses change the form's texts, so it gets time to show them
            // before the shot.
            co_await settleFrames();
        }
        failures += co_await shots.save(name);
        co_await shots.dismissAll();
    }
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> transactionsScreenshots()
{
    return {pageShot(QStringLiteral("/transactions")), {ScreenshotStage::flows, shootTransactionScreens}};
}

}  // namespace vorlek::features
