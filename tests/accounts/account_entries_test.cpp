/*
 * Checks that the rows the detail page shows for an account equal those built from the whole list
 * of transactions. rowsOfTheList is the reference: it filters the live list with accountEntries
 * and groups the result by day, while shownRows copies the page's model for a comparison by value.
 * The tests make that comparison on first load, after saves made while the page is open, and after
 * a failed read that is retried. Page and list both follow a commit on later turns of the event
 * loop, so most comparisons sit inside waitFor.
 */
#include "features/accounts/account_detail_page.h"
#include "features/accounts/account_view.h"
#include "features/transactions/transaction_tile.h"
#include "shared/ui/label.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>
#include <QSignalSpy>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// Three accounts and a card on 10 June 2025, with entries into and out of each: transfers both
// ways, a pending one, ties on date and creation instant, entries created earlier and later than
// the rest, a deleted one and one an edit moved from one account to another.
class AccountEntryListing : public test::ProfileScreenTest {
protected:
    AccountEntryListing() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}

    // The order counts: entries need the category ids, the card needs the account that pays it,
    // and the edit and the removal need entries that already exist.
    void SetUp() override
    {
        // Depends on the new profile already holding categories of both kinds. The conditional
        // picks which member is assigned, so the last category read of each kind is the one kept;
        // which one it is makes no difference to the tests.
        for (const Category &category : run(db->select<Category>())) {
            (category.kind == CategoryKind::expense ? expenseCategory : incomeCategory) = category.id;
        }
        checking = addAccount(QStringLiteral("Corrente"));
        savings = addAccount(QStringLiteral("Poupança"));
        wallet = addAccount(QStringLiteral("Carteira"));
        CardFields card;
        card.name = QStringLiteral("Roxinho");
        card.closingDay = 3;
        card.dueDay = 10;
        card.limitCents = 500000;
        card.paymentAccountId = checking;
        const auto cards = container.read(app::cardsRepoProvider);
        const QString cardId = run(cards->create(card));

        add(entry(TransactionType::expense, 1500, QStringLiteral("2025-06-09"), checking, QStringLiteral("Mercado")));
        add(entry(TransactionType::income, 900000, QStringLiteral("2025-06-09"), checking, QStringLiteral("Salário")));
        // The two transfers share a day and run in opposite directions, so checking and savings
        // are each once the source and once the destination. The pending one is the only pending
        // entry savings has.
        add(transfer(checking, savings, QStringLiteral("2025-06-08"), TransactionStatus::paid));
        add(transfer(savings, checking, QStringLiteral("2025-06-08"), TransactionStatus::pending));
        // Dated ten days after the fixture's day, so the list also has to place an entry that lies
        // in the future.
        TransactionDraft later = entry(TransactionType::expense, 4000, QStringLiteral("2025-06-20"), checking, QStringLiteral("Aluguel"));
        later.status = TransactionStatus::pending;
        add(later);
        // The 7th has no other entry, so if the deleted one were still listed it would bring back
        // a whole day group and not just a row.
        const QString gone = add(entry(TransactionType::expense, 700, QStringLiteral("2025-06-07"), checking, QStringLiteral("Café")));
        run(std::shared_ptr<TransactionsRepository>(container.read(app::transactionsRepoProvider))->remove(gone));
        // Created after the others, then before them: first and last among the entries of its day.
        clock->advanceMicroseconds(1'000'000);
        add(entry(TransactionType::expense, 200, QStringLiteral("2025-06-09"), savings, QStringLiteral("Tarifa")));
        // From one second after the starting instant, going back three lands two seconds before
        // it. The advance of two further down returns to the start (1 - 3 + 2 = 0), so the entry
        // created there ties with the first ones on its creation instant.
        clock->advanceMicroseconds(-3'000'000);
        add(entry(TransactionType::expense, 300, QStringLiteral("2025-06-09"), checking, QStringLiteral("Padaria")));
        clock->advanceMicroseconds(2'000'000);
        const QString moved = add(entry(TransactionType::expense, 2500, QStringLiteral("2025-06-05"), wallet, QStringLiteral("Feira")));
        TransactionDraft edited = entry(TransactionType::expense, 2600, QStringLiteral("2025-06-09"), checking, QStringLiteral("Feira"));
        // Changes the amount, the date and the account in one edit: wallet loses its only entry,
        // and checking gains one on a day that already has several.
        run(std::shared_ptr<TransactionsRepository>(container.read(app::transactionsRepoProvider))->edit(moved, edited));
        // The draft names no account, though the card it goes on is paid from checking. This tests
        // that a card purchase stays out of the paying account's rows.
        TransactionDraft purchase = entry(TransactionType::expense, 5000, QStringLiteral("2025-06-09"), std::nullopt, QStringLiteral("Livro"));
        run(cards->createPurchase(purchase, cardId, 1));
    }

    QString addAccount(const QString &name)
    {
        return run(container.read(app::accountsRepoProvider)
                       ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .initialBalanceCents = 10000, .name = name}));
    }
    // The category follows the type: income takes the income category and other types the expense
    // one, so transfers are built by the function below, which sets none. The ids it reads are
    // filled at the start of SetUp. An empty account is for purchases on a card.
    TransactionDraft entry(TransactionType type, qint64 cents, const QString &date, const std::optional<QString> &account,
                           const QString &description) const
    {
        TransactionDraft draft;
        draft.type = type;
        draft.amountCents = cents;
        draft.date = date;
        draft.accountId = account;
        draft.description = description;
        draft.categoryId = type == TransactionType::income ? incomeCategory : expenseCategory;
        return draft;
    }
    static TransactionDraft transfer(const QString &from, const QString &to, const QString &date, TransactionStatus status)
    {
        TransactionDraft draft;
        draft.type = TransactionType::transfer;
        draft.amountCents = 2500;
        draft.date = date;
        draft.accountId = from;
        draft.toAccountId = to;
        draft.status = status;
        draft.description = QStringLiteral("Reserva");
        return draft;
    }
    QString add(const TransactionDraft &draft) { return addEntry(draft); }

    // Every live entry in the list's order, as the whole list in memory gave the page before:
    // its latest value, which follows each commit.
    QList<TransactionRecord> everyEntry()
    {
        // The subscription is made on the first call and then kept, so the provider stays alive
        // and follows later commits. Its callback is empty because the value is pulled with read.
        if (!wholeList) {
            wholeList.emplace(container.listen(app::transactionsProvider, [] {}));
            EXPECT_TRUE(waitFor([this] { return container.read(app::transactionsProvider).hasValue(); }));
        }
        return container.read(app::transactionsProvider).valueOr();
    }
    // What the page showed from that list: the rows of the account's entries, grouped by day.
    ui::ListRows rowsOfTheList(const QString &account)
    {
        const auto read = [this] {
            return TransactionLookups{.categories = container.read(app::categoriesByIdProvider),
                                      .accounts = container.read(app::accountsByIdProvider),
                                      .cards = container.read(app::cardsByIdProvider)};
        };
        // Names and colours from the lists once they are read, or every row would show none.
        EXPECT_TRUE(waitFor([&] {
            // Three accounts and one card are the counts SetUp creates. Adding another there
            // without changing them here would make this wait run out.
            const TransactionLookups now = read();
            return !now.categories.isEmpty() && now.accounts.size() == 3 && now.cards.size() == 1;
        }));
        const TransactionLookups lookups = read();
        // The day repeats the one given to the constructor; the two have to change together for
        // the rows to match the page.
        return groupedTransactions(accountEntries(everyEntry(), account), lookups, account, QDate(2025, 6, 10));
    }
    // Copies the rows by position, so comparing two results checks their order as well as their
    // content.
    static ui::ListRows shownRows(const AccountDetailPage &detail)
    {
        ui::ListRows rows;
        for (int position = 0; position < detail.model()->rowCount(); ++position) {
            rows.append(detail.model()->row(position));
        }
        return rows;
    }

    // As a member of the derived fixture it is destroyed before the base's members, so the
    // subscription ends while the container still exists.
    std::optional<app::ProviderSubscription> wholeList;
    QString expenseCategory;
    QString incomeCategory;
    QString checking;
    QString savings;
    QString wallet;
};

TEST_F(AccountEntryListing, ShowsTheRowsAndThePendingNoteTheWholeListGave)
{
    // Wallet is the empty case: its single entry was moved to checking, so it must show neither
    // rows nor a pending note.
    const struct {
        const char *name;
        QString *account;
        bool pending;
    } cases[] = {
        {"transfers both ways, ties, a moved-in entry, a deleted one", &checking, true},
        {"a pending transfer out of it", &savings, true},
        {"an entry moved out: nothing left", &wallet, false},
    };
    for (const auto &c : cases) {
        auto *detail = show(new AccountDetailPage(context, *c.account));
        const ui::ListRows expected = rowsOfTheList(*c.account);
        // Rows alone are not enough for wallet: its expected list is empty, and so is a model that
        // has not loaded yet. Waiting for loading to end keeps that from passing too early.
        const bool same = waitFor([&] { return detail->state() != ui::PageState::loading && shownRows(*detail) == expected; });
        ASSERT_TRUE(same) << c.name << ": " << shownRows(*detail).size() << " rows";
        EXPECT_EQ(detail->state(), expected.isEmpty() ? ui::PageState::empty : ui::PageState::content) << c.name;
        EXPECT_EQ(detail->pendingNote()->isVisible(), c.pending) << c.name;
        // Asks the reference list the same question, so the page's note and hasPending are held to
        // one expected value.
        EXPECT_EQ(hasPending(accountEntries(everyEntry(), *c.account)), c.pending) << c.name;
        // The page is deleted by hand so that the next account starts without it. The fixture's
        // own pointer is cleared with it, or it would go on pointing at a destroyed widget.
        delete detail;
        page = nullptr;
    }
}

TEST_F(AccountEntryListing, ASaveWhileOpenSplicesTheRowsAndKeepsTheSelection)
{
    auto *detail = show(new AccountDetailPage(context, checking));
    ASSERT_TRUE(waitFor([&] { return shownRows(*detail) == rowsOfTheList(checking); }));
    // The last row is chosen because the entries added below have later dates and go above it. Its
    // position shifts, and the selection has to move along with it.
    const QString kept = detail->model()->row(detail->model()->rowCount() - 1).id;
    detail->list()->setCurrentIndex(detail->model()->index(detail->model()->rowCount() - 1));
    // Created after the first load, so it counts only resets caused by the saves. A reset would
    // make the view drop its current index.
    QSignalSpy resets(detail->model(), &QAbstractItemModel::modelReset);

    const QString added = add(entry(TransactionType::expense, 1234, QStringLiteral("2025-06-09"), checking, QStringLiteral("Farmácia")));
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(added) >= 0; }));
    // An edit that moves an entry to another account takes its row out.
    const QString away = add(entry(TransactionType::expense, 10, QStringLiteral("2025-06-10"), checking, QStringLiteral("Banca")));
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(away) >= 0; }));
    // Checking has no other entry on the 10th, so the day group that came with this entry has to
    // go when the entry moves to wallet.
    run(container.read(app::transactionsRepoProvider)
            ->edit(away, entry(TransactionType::expense, 10, QStringLiteral("2025-06-10"), wallet, QStringLiteral("Banca"))));
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(away) < 0 && shownRows(*detail) == rowsOfTheList(checking); }));
    EXPECT_EQ(resets.count(), 0);
    // Compares ids and not positions, since the selected row now stands lower in the list than
    // when it was selected.
    EXPECT_EQ(detail->model()->row(detail->list()->currentIndex().row()).id, kept);
}

TEST_F(AccountEntryListing, ThePendingNoteFollowsASaveWhileOpen)
{
    // SetUp leaves wallet without entries, so the bill below is its first row and the sole reason
    // for a pending note.
    auto *detail = show(new AccountDetailPage(context, wallet));
    ASSERT_TRUE(waitFor([&] { return detail->state() == ui::PageState::empty; }));
    EXPECT_FALSE(detail->pendingNote()->isVisible());
    TransactionDraft bill = entry(TransactionType::expense, 990, QStringLiteral("2025-06-12"), wallet, QStringLiteral("Luz"));
    bill.status = TransactionStatus::pending;
    const QString id = add(bill);
    ASSERT_TRUE(waitFor([&] { return detail->model()->rowOf(id) >= 0 && detail->pendingNote()->isVisible(); }));
    // The same draft is saved again with nothing but its status changed, so the note has to go
    // while the row stays.
    bill.status = TransactionStatus::paid;
    run(std::shared_ptr<TransactionsRepository>(container.read(app::transactionsRepoProvider))->edit(id, bill));
    ASSERT_TRUE(waitFor([&] { return !detail->pendingNote()->isVisible(); }));
    EXPECT_EQ(shownRows(*detail), rowsOfTheList(wallet));
}

TEST_F(AccountEntryListing, AFailedReadShowsTheErrorAndItsRetryListsAgain)
{
    // Renaming the table makes the page's query fail with a genuine database error while the rows
    // stay intact. It has to come after SetUp's writes and before the page opens.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_away")));
    auto *detail = show(new AccountDetailPage(context, checking));
    ASSERT_TRUE(waitFor([&] { return detail->state() == ui::PageState::error; }));
    // Only the fixed beginning is compared, as the rest is the text of the underlying error.
    EXPECT_TRUE(detail->errorText().startsWith(QStringLiteral("Erro ao carregar a conta: "))) << detail->errorText().toStdString();

    // Gives the table its name back before the retry, so the second read finds the entries SetUp
    // stored.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions_away RENAME TO transactions")));
    auto *retry = detail->findChild<QAbstractButton *>(QStringLiteral("pageRetryButton"));
    ASSERT_TRUE(retry != nullptr && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return detail->state() == ui::PageState::content && shownRows(*detail) == rowsOfTheList(checking); }));
}

}  // namespace
