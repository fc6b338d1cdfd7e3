/*
 * Runs the transactions page against a profile database and checks what a user would see. Entries
 * are written through the repositories, the page is opened, and clicks, typed text or direct calls
 * then change its month, search or filter. After such a change settle() has to run before anything
 * is read, because the page draws and lists asynchronously. Results are read from the list's row
 * model, the income and expense chips and the visible labels.
 */
#include "app/providers/ledger_providers.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/transactions_repository.h"
#include "features/transactions/transaction_tile.h"
#include "features/transactions/transactions_page.h"
#include "shared/display/money_text.h"
#include "shared/display/lazy_row_model.h"
#include "shared/ui/button.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/render_scheduler.h"
#include "shared/ui/switch.h"
#include "support/profile_screen_fixture.h"

#include <QLineEdit>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// June 2025 (the fixed clock's month) holds an income, a paid and a pending expense and a transfer;
// May holds one expense.
class TransactionsScreen : public test::ProfileScreenTest {
protected:
    TransactionsScreen() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    void SetUp() override
    {
        auto accounts = container.read(app::accountsRepoProvider);
        wallet = run(accounts->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Carteira")}));
        bank = run(accounts->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Banco")}));
        // The ids of the profile's own categories are not known beforehand, so they are found by
        // name. A name that is missing would leave the id empty.
        for (const Category &category : run(db->select<Category>())) {
            if (category.name == QStringLiteral("Salário")) {
                incomeCategory = category.id;
            } else if (category.name == QStringLiteral("Lazer")) {
                expenseCategory = category.id;
            }
        }
        // June thus holds 300000 of income, 5000 of paid and 9900 of pending expense, and a
        // transfer of 20000 that belongs to neither sum. The tests rely on these amounts, on the
        // dates for the order of the titles, and on July staying empty.
        add(TransactionType::income, 300000, QStringLiteral("2025-06-05"), QStringLiteral("Salário"));
        add(TransactionType::expense, 5000, QStringLiteral("2025-06-10"), QStringLiteral("Supermercado"));
        add(TransactionType::expense, 9900, QStringLiteral("2025-06-12"), QStringLiteral("Luz"), TransactionStatus::pending);
        add(TransactionType::transfer, 20000, QStringLiteral("2025-06-08"), QStringLiteral("Reserva"));
        add(TransactionType::expense, 700, QStringLiteral("2025-05-31"), QStringLiteral("Café"));
    }

    // Every entry starts from the wallet, and the bank appears only as the target of a transfer. A
    // transfer gets no category; other types get the one that fits them.
    void add(TransactionType type, qint64 cents, const QString &date, const QString &description,
             TransactionStatus status = TransactionStatus::paid)
    {
        TransactionDraft draft;
        draft.type = type;
        draft.amountCents = cents;
        draft.date = date;
        draft.description = description;
        draft.accountId = wallet;
        draft.status = status;
        if (type == TransactionType::transfer) {
            draft.toAccountId = bank;
        } else {
            draft.categoryId = type == TransactionType::income ? incomeCategory : expenseCategory;
        }
        addEntry(draft);
    }

    // Waits until the page has either rows or its empty state to show. A timeout is recorded as a
    // failure, but the page is still returned and the test goes on.
    TransactionsPage *openScreen()
    {
        auto *screen = show(new TransactionsPage(context));
        EXPECT_TRUE(waitFor([screen] { return screen->state() == ui::PageState::content || screen->state() == ui::PageState::empty; }));
        return screen;
    }

    // Reads from the model rather than from the screen, so rows outside the visible area are
    // included, and so are the day headings.
    static ui::ListRows shownRows(TransactionsPage *screen)
    {
        ui::ListRows rows;
        for (int position = 0; position < screen->list()->rowModel()->rowCount(); ++position) {
            rows.append(screen->list()->rowModel()->row(position));
        }
        return rows;
    }

    // Leaves out the headings, so tests can compare entries without naming the days.
    static QStringList titles(TransactionsPage *screen)
    {
        QStringList shown;
        for (const ui::ListRow &row : shownRows(screen)) {
            if (!row.heading) {
                shown << row.title;
            }
        }
        return shown;
    }

    // Hidden labels with the same text do not count.
    bool showsText(const QString &text)
    {
        const auto labels = host.findChildren<ui::Label *>();
        return std::any_of(labels.begin(), labels.end(), [&](ui::Label *label) { return label->isVisible() && label->text() == text; });
    }

    // Several widgets may carry the same name, and some may exist while hidden, so a plain
    // findChild could return the wrong one. Gives null when none is visible, which lets tests wait
    // for a widget to appear.
    template<typename W>
    W *visibleChild(const QString &name)
    {
        for (W *widget : host.findChildren<W *>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // Lets pending events run, then draws what a change asked for and waits for its listing.
    void settle()
    {
        QTest::qWait(20);
        // With any other page, or none, only the short wait applies.
        if (auto *screen = qobject_cast<TransactionsPage *>(page)) {
            // The flush has to come before the wait: it is what starts the listing, and without it
            // the page could look idle while its change is still undrawn.
            screen->renderScheduler()->flush();
            EXPECT_TRUE(waitFor([screen] { return !screen->isListing(); }));
            // What the listing's end rendered is laid out before a test clicks it.
            screen->renderScheduler()->flush();
            QCoreApplication::processEvents();
        }
    }

    QString wallet;
    QString bank;
    QString incomeCategory;
    QString expenseCategory;
};

TEST_F(TransactionsScreen, ShowsTheCurrentMonthAndSumsWhatIsPaid)
{
    TransactionsPage *screen = openScreen();
    EXPECT_EQ(screen->periodLabel()->isVisible(), false);
    EXPECT_EQ(host.findChild<ui::Label *>(QStringLiteral("monthLabel"))->text(), QStringLiteral("Junho de 2025"));
    // Newest first: the 12th, 10th, 8th and 5th of June. The expense of 31 May is left out.
    EXPECT_EQ(titles(screen), (QStringList{"Luz", "Supermercado", "Reserva", "Salário"}));
    EXPECT_EQ(screen->incomeChip()->amount()->cents(), 300000);
    EXPECT_EQ(screen->expenseChip()->amount()->cents(), 5000) << "the pending bill is listed, not summed";

    QTest::mouseClick(host.findChild<ui::IconButton *>(QStringLiteral("previousMonth")), Qt::LeftButton);
    settle();
    EXPECT_EQ(host.findChild<ui::Label *>(QStringLiteral("monthLabel"))->text(), QStringLiteral("Maio de 2025"));
    EXPECT_EQ(titles(screen), QStringList{"Café"});
    EXPECT_EQ(screen->incomeChip()->amount()->cents(), 0);

    // Two months on from May is July, which has no entries. The message is the one for a period or
    // filter without results, not the invitation a new profile gets.
    screen->shiftMonth(2);
    settle();
    EXPECT_EQ(screen->state(), ui::PageState::empty);
    EXPECT_TRUE(showsText(QStringLiteral("Nada encontrado neste período ou com estes filtros.")));
}

TEST_F(TransactionsScreen, ANewEntryShowsAtOnce)
{
    TransactionsPage *screen = openScreen();
    // The entry is written behind the page's back, so the page has to notice the change by itself;
    // the test waits for the title instead of calling settle().
    add(TransactionType::expense, 1500, QStringLiteral("2025-06-11"), QStringLiteral("Farmácia"));
    ASSERT_TRUE(waitFor([screen] { return titles(screen).contains(QStringLiteral("Farmácia")); }));
    // 5000 + 1500 = 6500, with the pending 9900 still left out. The chip is read without a further
    // wait, so it has to change together with the rows.
    EXPECT_EQ(screen->expenseChip()->amount()->cents(), 6500);
}

TEST_F(TransactionsScreen, SearchNarrowsUntilItIsClosed)
{
    TransactionsPage *screen = openScreen();
    screen->setSearching(true);
    // Matches inside "Supermercado" although the case differs, and both sums shrink to what was
    // found.
    QTest::keyClicks(screen->searchField(), QStringLiteral("MERCADO"));
    settle();
    EXPECT_EQ(titles(screen), QStringList{"Supermercado"});
    EXPECT_EQ(screen->expenseChip()->amount()->cents(), 5000);
    EXPECT_EQ(screen->incomeChip()->amount()->cents(), 0);
    // Adds to the text already typed, making "MERCADOxyz", which nothing contains.
    QTest::keyClicks(screen->searchField(), QStringLiteral("xyz"));
    settle();
    EXPECT_EQ(screen->state(), ui::PageState::empty);

    // Closing the search must also drop its text, so that all four entries of June come back.
    screen->setSearching(false);
    settle();
    EXPECT_EQ(titles(screen).size(), 4);
}

TEST_F(TransactionsScreen, AnAccountFilterSignsTransfersFromThatAccount)
{
    TransactionsPage *screen = openScreen();
    screen->setFilter({.accountId = bank});
    settle();
    // Kept in a variable because the iterator below points into it; searching a temporary list
    // would leave it dangling.
    const ui::ListRows rows = shownRows(screen);
    const auto transfer = std::find_if(rows.begin(), rows.end(), [](const ui::ListRow &row) { return row.title == QStringLiteral("Reserva"); });
    ASSERT_NE(transfer, rows.end());
    EXPECT_EQ(titles(screen), QStringList{"Reserva"});
    // Seen from the bank the 20000 arrives, so it is positive and signed. From the wallet the same
    // transfer would be negative.
    EXPECT_EQ(transfer->amountCents, 20000);
    EXPECT_TRUE(transfer->amountSign);
    EXPECT_EQ(screen->filterButton()->badge(), 1);
    EXPECT_TRUE(screen->clearFiltersButton()->isVisible());

    QTest::mouseClick(screen->clearFiltersButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->filter(), TransactionFilter{});
    // With no filter left the badge has no value at all, rather than showing 0.
    EXPECT_EQ(screen->filterButton()->badge(), std::nullopt);
    EXPECT_FALSE(screen->clearFiltersButton()->isVisible());
}

TEST_F(TransactionsScreen, TheFilterSheetAppliesDismissesAndClears)
{
    TransactionsPage *screen = openScreen();
    // Looks the sheet up anew at each opening, so no test step relies on a pointer to one that has
    // been closed.
    const auto openSheet = [&] {
        QTest::mouseClick(screen->filterButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return visibleChild<ui::FormPanel>(QStringLiteral("filterSheet")) != nullptr; }));
        return visibleChild<ui::FormPanel>(QStringLiteral("filterSheet"));
    };

    ui::FormPanel *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(visibleChild<ui::DropDown>(QStringLiteral("cardFilter")), nullptr) << "no card, no card choice";
    QTest::mouseClick(sheet->findChild<ui::SwitchTile *>(QStringLiteral("allPeriodsSwitch"))->control(), Qt::LeftButton);
    // The second click must not unselect the chip, so the choice of type can never end up with
    // nothing selected.
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("typeChips_expense")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("typeChips_expense")), Qt::LeftButton);
    EXPECT_TRUE(sheet->findChild<QAbstractButton *>(QStringLiteral("typeChips_expense"))->isChecked())
        << "a selected chip stays selected";
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    // The filter changes only once the sheet has been submitted, so this wait comes before the
    // page is settled and read.
    ASSERT_TRUE(waitFor([&] { return screen->filter().allPeriods; }));
    settle();
    EXPECT_EQ(screen->filter().type, TransactionType::expense);
    EXPECT_TRUE(screen->periodLabel()->isVisible());
    EXPECT_FALSE(host.findChild<ui::Label *>(QStringLiteral("monthLabel"))->isVisible());
    // All periods and the type count as one each. With the month no longer applied, "Café" from
    // May joins the two June expenses.
    EXPECT_EQ(screen->filterButton()->badge(), 2);
    EXPECT_EQ(titles(screen), (QStringList{"Luz", "Supermercado", "Café"}));

    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Picks another type but leaves the sheet without submitting, so the choice has to be thrown
    // away with it.
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("typeChips_all")), Qt::LeftButton);
    ui::dismissOverlays(&host);
    settle();
    EXPECT_EQ(screen->filter().type, TransactionType::expense) << "a dismissed sheet changes nothing";

    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Clearing takes effect by itself, with no click on the submit button, and brings the month
    // back in place of the period label.
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("clearFiltersButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->filter().allPeriods; }));
    settle();
    EXPECT_EQ(screen->filter(), TransactionFilter{});
    EXPECT_TRUE(host.findChild<ui::Label *>(QStringLiteral("monthLabel"))->isVisible());
}

TEST_F(TransactionsScreen, TheCardChoiceAppearsWithACard)
{
    CardFields fields;
    fields.name = QStringLiteral("Roxinho");
    fields.closingDay = 3;
    fields.dueDay = 10;
    fields.paymentAccountId = wallet;
    // The card has to exist before the page opens, as the sheet offers the choice only when there
    // is a card.
    run(container.read(app::cardsRepoProvider)->create(fields));
    TransactionsPage *screen = openScreen();
    screen->openFilters();
    ASSERT_TRUE(waitFor([&] { return visibleChild<ui::DropDown>(QStringLiteral("cardFilter")) != nullptr; }));
    const auto &items = visibleChild<ui::DropDown>(QStringLiteral("cardFilter"))->items();
    // The list holds one other item first, so the card is at index 1; the size is checked before
    // that index is used.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, QStringLiteral("Roxinho"));
}

// Adds nothing to the profile, so the page opens with no entries at all.
class EmptyProfileScreen : public test::ProfileScreenTest {
protected:
    EmptyProfileScreen() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
};

// The same empty state as a month without results, but with a text that leads to the first entry.
// Label visibility is checked too, since a hidden label could carry the text.
TEST_F(EmptyProfileScreen, InvitesToTheFirstEntry)
{
    auto *screen = show(new TransactionsPage(context));
    ASSERT_TRUE(waitFor([screen] { return screen->state() == ui::PageState::empty; }));
    const auto labels = host.findChildren<ui::Label *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](ui::Label *label) {
        return label->isVisible() && label->text() == QStringLiteral("Toque no botão + para registrar uma receita, despesa ou transferência.");
    }));
}

}  // namespace
