/*
 * Drives the detail page of one account through its widgets: the rows it lists, the pending note,
 * archiving, deletion and the state for an unknown id. Each test stores its accounts and entries
 * first, opens the page with an account id, and waits for the page to catch up, since its reads
 * finish on later turns of the event loop. Where an action changes the account, the row is also
 * read back from the database, so that the screen and the stored data are both checked.
 */
#include "features/accounts/account_detail_page.h"
#include "core/money.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/label.h"
#include "shared/ui/snack_bar.h"
#include "support/profile_screen_fixture.h"

#include <QAction>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

class AccountDetailFlows : public test::ProfileScreenTest {
protected:
    // With the day fixed at 10 June 2025, the transfers dated the 9th lie in the past, so a
    // pending one is pending by its status and not because its date is still to come.
    AccountDetailFlows() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    std::shared_ptr<AccountsRepository> accounts() { return container.read(app::accountsRepoProvider); }
    QString addAccount(const QString &name, qint64 initial = 0)
    {
        return run(accounts()->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .initialBalanceCents = initial, .name = name}));
    }
    // Sets both accounts and no category. The date and the 2500 cents are the same for each
    // transfer, so tests differ in direction and status alone.
    TransactionDraft transfer(const QString &from, const QString &to, TransactionStatus status = TransactionStatus::paid)
    {
        TransactionDraft draft;
        draft.type = TransactionType::transfer;
        draft.amountCents = 2500;
        draft.date = QStringLiteral("2025-06-09");
        draft.accountId = from;
        draft.toAccountId = to;
        draft.status = status;
        draft.description = QStringLiteral("Reserva");
        return draft;
    }
    // Reads the table again on each call, so it sees the latest commit. Deleted accounts are found
    // too, because deletion marks the row with deletedAt and leaves it in place. An unknown id
    // records a failure and returns a default account, so the calling test goes on.
    Account stored(const QString &id)
    {
        for (const Account &account : run(db->select<Account>())) {
            if (account.id == id) {
                return account;
            }
        }
        ADD_FAILURE() << "no account " << id.toStdString();
        return {};
    }
    QString message() { return ui::SnackBarHost::of(&host)->text(); }
    QWidget *fab() { return host.findChild<QWidget *>(QStringLiteral("newEntryButton")); }
};

TEST_F(AccountDetailFlows, PendingTransferIntoTheAccountIsListedAndLeavesTheBalance)
{
    const QString from = addAccount(QStringLiteral("Corrente"));
    const QString into = addAccount(QStringLiteral("Poupança"), 10000);
    const QString entry = addEntry(transfer(from, into, TransactionStatus::pending));
    auto *detail = show(new AccountDetailPage(context, into));
    // rowOf is negative until the entry has a row. The account is the destination here, so the row
    // must be found through toAccountId.
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(entry) >= 0; }));
    EXPECT_EQ(detail->state(), ui::PageState::content);
    EXPECT_TRUE(detail->pendingNote()->isVisible());
    // The figure runs to its value; a pending entry must not move it.
    EXPECT_TRUE(waitFor([&] { return detail->balance()->text() == formatCents(10000); })) << detail->balance()->text().toStdString();
}

TEST_F(AccountDetailFlows, ThePendingNoteOnTheHeaderTakesTheHeadersTextColour)
{
    ui::ThemeController theme(ui::Brightness::light);
    theme.attach(&host);
    const QString from = addAccount(QStringLiteral("Corrente"));
    const QString into = addAccount(QStringLiteral("Poupança"));
    const QString entry = addEntry(transfer(from, into, TransactionStatus::pending));
    auto *detail = show(new AccountDetailPage(context, into));
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(entry) >= 0; }));
    // The controller starts light, so going to dark first makes both steps real changes of theme.
    for (const auto preference : {ui::ThemePreference::dark, ui::ThemePreference::light}) {
        theme.setPreference(preference);
        // Ends the transition at once; otherwise the palette could be read while it is between two
        // colours.
        theme.finishAnimation();
        EXPECT_EQ(detail->pendingNote()->palette().color(QPalette::WindowText), theme.theme().finance.onHeader);
    }
}

TEST_F(AccountDetailFlows, ArchivingHidesTheNewEntryButtonAndReactivatingBringsItBack)
{
    const QString id = addAccount(QStringLiteral("Carteira"));
    auto *detail = show(new AccountDetailPage(context, id));
    // An account without entries settles at empty, which also shows that the load is over before
    // the button is checked.
    ASSERT_TRUE(waitFor([&] { return detail->state() == ui::PageState::empty; }));
    EXPECT_TRUE(fab()->isVisible());
    detail->toggleArchived();
    // The action names what it would do next, so "Reativar" means that the page has taken in the
    // archived state. The second toggle below starts from there.
    ASSERT_TRUE(waitFor([&] { return detail->archiveAction()->text() == QStringLiteral("Reativar"); }));
    EXPECT_EQ(message(), QStringLiteral("Conta arquivada. Os lançamentos continuam guardados."));
    EXPECT_TRUE(stored(id).archived);
    EXPECT_FALSE(fab()->isVisible());
    detail->toggleArchived();
    ASSERT_TRUE(waitFor([&] { return detail->archiveAction()->text() == QStringLiteral("Arquivar"); }));
    EXPECT_EQ(message(), QStringLiteral("Conta reativada."));
    EXPECT_TRUE(fab()->isVisible());
}

TEST_F(AccountDetailFlows, DeleteIsRefusedWhileALiveEntryUsesTheAccountAsDestination)
{
    const QString from = addAccount(QStringLiteral("Corrente"));
    const QString into = addAccount(QStringLiteral("Poupança"));
    const QString entry = addEntry(transfer(from, into));
    auto *detail = show(new AccountDetailPage(context, into));
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(entry) >= 0; }));
    detail->deleteAccount();
    // Looked up on each use, because the button belongs to a dialog that appears some time after
    // deleteAccount, and the second attempt asks for confirmation again.
    auto confirmButton = [this] { return host.findChild<QAbstractButton *>(QStringLiteral("confirmButton")); };
    ASSERT_TRUE(waitFor([&] { return confirmButton() != nullptr; }));
    confirmButton()->click();
    // No message has been shown yet, so any text will do. The second attempt has to wait for its
    // exact text, since the refusal may still be on the bar.
    ASSERT_TRUE(waitFor([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), QStringLiteral("Esta conta tem lançamentos e não pode ser excluída. Você pode arquivá-la."));
    EXPECT_FALSE(stored(into).deletedAt.has_value());

    // Removes the one entry that uses the account, which turns the same request from refused into
    // accepted.
    run(std::shared_ptr<TransactionsRepository>(container.read(app::transactionsRepoProvider))->remove(entry));
    detail->deleteAccount();
    ASSERT_TRUE(waitFor([&] { return confirmButton() != nullptr; }));
    confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return message() == QStringLiteral("Conta excluída."); })) << message().toStdString();
    EXPECT_TRUE(stored(into).deletedAt.has_value()) << "only live entries keep an account";
    // The page stays open over the deleted account and ends in the same state as for an id that
    // does not exist.
    ASSERT_TRUE(waitFor([&] { return detail->state() == ui::PageState::notFound; }));
}

TEST_F(AccountDetailFlows, AnUnknownIdIsNotFound)
{
    // Another account is stored, so notFound comes from the id and not from an empty table.
    addAccount(QStringLiteral("Corrente"));
    auto *detail = show(new AccountDetailPage(context, QStringLiteral("nenhuma")));
    ASSERT_TRUE(waitFor([&] { return detail->state() == ui::PageState::notFound; }));
    EXPECT_EQ(fab()->isVisible(), false);
}

}  // namespace
