/*
 * Drives the whole dashboard page against a real profile database and checks what it shows. The
 * fixture writes its rows through the repositories, a test chooses the modules and opens the page,
 * then polls until the lists and figures have arrived. Later writes reach the open page the same
 * way, so each check after a change waits first. Most figures come from one sum in cents: 100000
 * opening balance + 500000 salary - 12000 purchase = 588000. A second fixture spoils single rows
 * to show that the healthy ones survive, and the last test makes a whole table unreadable.
 */
#include "app/providers/data_providers.h"
#include "core/dates.h"
#include "features/bills/bill_tile.h"
#include "features/dashboard/dashboard_header.h"
#include "features/dashboard/dashboard_page.h"
#include "features/planning/goal_card.h"
#include "shared/display/money_format.h"
#include "shared/display/money_text.h"
#include "shared/display/notice_banner.h"
#include "shared/display/row_list_view.h"
#include "shared/display/section_header.h"
#include "shared/ui/label.h"
#include "support/damaged_rows.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// A small profile on the fixture's day (10 June 2025): an account with a salary and a purchase,
// a bill due tomorrow and one overdue, a budget past its limit, a goal and a card.
class DashboardScreenTest : public test::ProfileScreenTest {
protected:
    using test::ProfileScreenTest::addEntry;

    // The order matters: the account and both categories must exist before addEntry() uses their
    // ids. The fixed date decides which entries count as overdue or due tomorrow.
    DashboardScreenTest() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        const auto accounts = container.read(app::accountsRepoProvider);
        accountId = run(accounts->create({.color = 0xFF1E88E5, .icon = QStringLiteral("bank"), .initialBalanceCents = 100000,
                                          .name = QStringLiteral("Conta corrente")}));
        const auto categories = container.read(app::categoriesRepoProvider);
        incomeCategory = run(categories->create({.color = 0xFF43A047, .icon = QStringLiteral("work"), .name = QStringLiteral("Trabalho")},
                                                CategoryKind::income));
        expenseCategory = run(categories->create({.color = 0xFFE53935, .icon = QStringLiteral("home"), .name = QStringLiteral("Casa")},
                                                 CategoryKind::expense));
        // The limit is 10000 cents and the paid purchase 12000, which puts the budget at 120%.
        run(container.read(app::planningRepoProvider)->setBudget(expenseCategory, 10000));
        addEntry(TransactionType::income, 500000, QStringLiteral("2025-06-05"), TransactionStatus::paid, QStringLiteral("Salário"));
        addEntry(TransactionType::expense, 12000, QStringLiteral("2025-06-09"), TransactionStatus::paid, QStringLiteral("Mercado"));
        addEntry(TransactionType::expense, 8000, QStringLiteral("2025-06-11"), TransactionStatus::pending, QStringLiteral("Luz"));
        addEntry(TransactionType::expense, 3000, QStringLiteral("2025-06-01"), TransactionStatus::pending, QStringLiteral("Água"));
        run(container.read(app::planningRepoProvider)
                ->createGoal({.color = 0xFF43A047, .icon = QStringLiteral("savings"), .name = QStringLiteral("Viagem"), .targetCents = 300000}));
        run(container.read(app::cardsRepoProvider)
                ->create({.closingDay = 3, .color = 0xFF8E24AA, .dueDay = 10, .limitCents = 500000, .name = QStringLiteral("Nubank")}));
    }

    // Fills a draft with the fixture's account and a category that follows the type: income gets
    // the income category, anything else the expense one. It then hands over to the base class
    // overload, which the using declaration keeps visible beside this one.
    void addEntry(TransactionType type, qint64 cents, QString date, TransactionStatus status, QString description)
    {
        TransactionDraft draft;
        draft.type = type;
        draft.amountCents = cents;
        draft.date = std::move(date);
        draft.accountId = accountId;
        draft.status = status;
        draft.description = std::move(description);
        draft.categoryId = type == TransactionType::income ? incomeCategory : expenseCategory;
        addEntry(draft);
    }

    // The setting is stored when this returns, but an open page may show it only later, so tests
    // that call it after open() have to wait.
    void setModules(QList<AppModule> modules)
    {
        run(container.read(app::settingsRepoProvider)->set(settings::modules, std::move(modules)));
    }

    // Shows the page at the given width and returns once accounts, total and latest entries are
    // there. Lists that belong to modules are not waited for, so a test that needs them adds its
    // own wait.
    DashboardPage *open(int width)
    {
        host.resize(width, 900);
        auto *dashboard = show(new DashboardPage(context));
        // The figures (balances, pending entries) can come a turn after the lists.
        EXPECT_TRUE(waitFor([dashboard] {
            dashboard->flush();
            return !dashboard->view().accounts.isEmpty() && dashboard->view().header.totalKnown
                && dashboard->findChild<QWidget *>(QStringLiteral("latestSection"));
        }));
        return dashboard;
    }

    // Gives null when the section does not exist, which is how the tests tell that a module is
    // off. Needs a page to have been opened.
    QWidget *sectionNamed(const QString &name) const { return page->findChild<QWidget *>(name); }

    QString accountId;
    QString incomeCategory;
    QString expenseCategory;
};

QStringList sectionTitles(const QWidget &page)
{
    QStringList titles;
    for (const auto *header : page.findChildren<ui::SectionHeader *>()) {
        // isHidden() asks whether a widget itself was hidden, not whether it is on screen, so the
        // direct parent is checked separately. A hidden widget further up is not noticed.
        if (!header->isHidden() && header->parentWidget() != nullptr && !header->parentWidget()->isHidden()) {
            titles.append(header->titleLabel()->text());
        }
    }
    return titles;
}

}  // namespace

TEST_F(DashboardScreenTest, RendersTheProfileWithEverySection)
{
    setModules({AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget});
    DashboardPage *dashboard = open(1000);
    // These four parts depend on the modules and can arrive after the ones open() waits for.
    ASSERT_TRUE(waitFor([dashboard] {
        dashboard->flush();
        return dashboard->view().upcoming.has_value() && !dashboard->view().cards.isEmpty() &&
               !dashboard->view().budgetAlerts.isEmpty() && !dashboard->view().goals.isEmpty();
    }));
    QCoreApplication::processEvents();

    BankHeader *header = dashboard->header();
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Boa tarde")) << "a fresh profile has no names";
    EXPECT_EQ(header->dateLabel()->text(), QStringLiteral("Boa tarde · 10/06/2025"));
    // The forecast also takes off both pending bills: 588000 - 8000 - 3000 = 577000.
    EXPECT_EQ(header->forecast()->cents(), 100000 + 500000 - 12000 - 8000 - 3000);
    EXPECT_EQ(header->income()->amount()->cents(), 500000);
    // Only the paid purchase counts as an expense here; the pending 8000 and 3000 do not.
    EXPECT_EQ(header->expense()->amount()->cents(), 12000);

    EXPECT_TRUE(dashboard->isTwoColumn());
    EXPECT_TRUE(sectionNamed(QStringLiteral("upcomingSection")));
    EXPECT_TRUE(sectionNamed(QStringLiteral("cardsSection")));
    EXPECT_TRUE(sectionNamed(QStringLiteral("goalsSection")));
    ASSERT_TRUE(sectionNamed(QStringLiteral("budgetSection")));
    // 12000 of 10000 cents. With the pending bills in the same category it would be 230%, so only
    // paid entries count.
    EXPECT_EQ(sectionNamed(QStringLiteral("budgetSection"))->findChild<ui::Label *>(QStringLiteral("budgetAlertPercent"))->text(),
              QStringLiteral("120%"));
    // The entry of 1 June is the overdue one; the entry of 11 June is listed but not counted in
    // the title.
    EXPECT_TRUE(sectionTitles(*dashboard).contains(QStringLiteral("Próximos vencimentos · 1 vencida(s)")));
    EXPECT_EQ(dashboard->findChildren<BillTile *>().size(), 2);
    EXPECT_EQ(dashboard->findChildren<GoalCard *>().size(), 1);
    auto *latest = sectionNamed(QStringLiteral("latestSection"))->findChild<ui::RowListView *>();
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->model()->rowCount(), 2) << "pending entries never show among the latest";
}

// The zero that stands in while the figures load is no balance the profile had: the first figure
// shows at once, and only a later change runs from the figure on show.
TEST_F(DashboardScreenTest, TheTotalBalanceShowsItsFirstFigureAtOnceThenAnimatesChanges)
{
    DashboardPage *dashboard = open(1000);
    ui::AnimatedMoney *total = dashboard->header()->total();
    // open() returns only once the total is known, so an animation running now would have started
    // from the placeholder.
    EXPECT_NE(total->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(total->text(), ui::moneyText(100000 + 500000 - 12000));

    addEntry(TransactionType::expense, 1000, QStringLiteral("2025-06-10"), TransactionStatus::paid, QStringLiteral("Café"));
    // Catches the animation while it runs; the next step then jumps to its end, so the test does
    // not depend on how long it takes.
    ASSERT_TRUE(waitFor([&] {
        dashboard->flush();
        return total->animation()->state() == QAbstractAnimation::Running;
    }));
    total->animation()->setCurrentTime(total->animation()->duration());
    // 588000 less the 1000 just spent is 587000.
    EXPECT_EQ(total->text(), ui::moneyText(100000 + 500000 - 12000 - 1000));
}

TEST_F(DashboardScreenTest, ModulesOffLeaveTheirSectionsAndShortcutsOut)
{
    setModules({});
    DashboardPage *dashboard = open(400);
    EXPECT_FALSE(dashboard->isTwoColumn());
    for (const char *name : {"upcomingSection", "budgetSection", "cardsSection", "goalsSection"}) {
        EXPECT_FALSE(sectionNamed(QString::fromLatin1(name))) << name;
    }
    // Accounts belong to no module, so this section stays when all of them are off.
    EXPECT_TRUE(sectionNamed(QStringLiteral("accountsSection")));
    QStringList labels;
    for (const Shortcut &shortcut : dashboard->shortcuts()->shortcuts()) {
        labels.append(shortcut.label);
    }
    // The whole list is compared in order, so an extra shortcut fails as well as a missing one.
    EXPECT_EQ(labels, (QStringList{"Lançar", "Pix", "Relatórios", "Contas"}));

    // Turning the bills module on brings its section back without reopening the page.
    setModules({AppModule::bills});
    ASSERT_TRUE(waitFor([this, dashboard] {
        dashboard->flush();
        return sectionNamed(QStringLiteral("upcomingSection")) != nullptr;
    }));
}

TEST_F(DashboardScreenTest, DueSoonBannerOpensTheEntriesWithBillsAndCardsOff)
{
    setModules({});
    DashboardPage *dashboard = open(1000);
    auto *banner = dashboard->findChild<DueSoonBanner *>();
    ASSERT_NE(banner, nullptr) << "reminders are on by default";
    // The 3000 entry of 1 June is overdue, and the 8000 entry of 11 June falls on the day after
    // the fixture's date.
    EXPECT_EQ(banner->view().text, QStringLiteral("1 conta vencida · 1 conta vence amanhã"));
    QTest::mouseClick(banner, Qt::LeftButton);
    // With bills and cards both off, the transactions list is the target left for the banner.
    EXPECT_EQ(router.location(), QStringLiteral("/transactions"));

    setModules({AppModule::cards});
    ASSERT_TRUE(waitFor([dashboard] {
        dashboard->flush();
        // Looked up again on every poll, so the check does not rely on the earlier pointer
        // outliving a rebuild of the page.
        auto *shown = dashboard->findChild<DueSoonBanner *>();
        return shown != nullptr && shown->view().path == QStringLiteral("/cards");
    }));
}

TEST_F(DashboardScreenTest, TwoColumnsFromExactly840Pixels)
{
    DashboardPage *dashboard = open(840);
    EXPECT_TRUE(dashboard->isTwoColumn());
    // One pixel below the limit. The page is resized along with its host, and the layout is polled
    // because it need not change within the call.
    host.resize(839, 900);
    dashboard->resize(host.size());
    ASSERT_TRUE(waitFor([dashboard] {
        dashboard->flush();
        return !dashboard->isTwoColumn();
    }));
}

namespace {

// The fixture's profile with one row of each kind another program could spoil beside its
// healthy ones: entries whose type or amount make no record, an account without a name and a
// category whose colour is text.
class DamagedDashboardTest : public DashboardScreenTest {
protected:
    // The base constructor has already written the healthy rows. These rows are added as valid
    // ones first, each with a description or name that the UPDATE statements can find, and spoiled
    // afterwards.
    DamagedDashboardTest()
    {
        addEntry(TransactionType::expense, 1000, QStringLiteral("2025-06-08"), TransactionStatus::paid, QStringLiteral("tipo"));
        addEntry(TransactionType::expense, 1000, QStringLiteral("2025-06-08"), TransactionStatus::paid, QStringLiteral("texto"));
        addEntry(TransactionType::expense, 1000, QStringLiteral("2025-06-08"), TransactionStatus::paid, QStringLiteral("real"));
        const auto accounts = container.read(app::accountsRepoProvider);
        run(accounts->create({.color = 0xFF43A047, .icon = QStringLiteral("cash"), .initialBalanceCents = 5000,
                              .name = QStringLiteral("Sem nome")}));
        // Has to come before the statement that sets the name to NULL, which the column would
        // otherwise refuse.
        test::dropNotNull(*db, QStringLiteral("accounts"), QStringLiteral("name"));
        // One kind of damage each: an unknown type, an amount that is text, an amount with a
        // fraction, a missing name and a colour that is no number. The last one hits the category
        // used by the purchase and both bills, whose entries stay healthy themselves.
        for (const char *sql : {"UPDATE transactions SET type = 'bogus' WHERE description = 'tipo'",
                                "UPDATE transactions SET amount_cents = '12,50' WHERE description = 'texto'",
                                "UPDATE transactions SET amount_cents = 12.5 WHERE description = 'real'",
                                "UPDATE accounts SET name = NULL WHERE name = 'Sem nome'",
                                "UPDATE categories SET color = 'vermelho' WHERE name = 'Casa'"}) {
            test::writeUnchecked(*db, QString::fromLatin1(sql));
        }
    }

    // A missing banner and a hidden one both give an empty string, so callers can compare the text
    // directly.
    static QString noticeOf(const QWidget &page)
    {
        const auto *notice = page.findChild<ui::NoticeBanner *>();
        return notice != nullptr && !notice->isHidden() ? notice->text() : QString();
    }
};

}  // namespace

TEST_F(DamagedDashboardTest, ShowsTheHealthyRowsAndSaysSomeCouldNotBeRead)
{
    setModules({AppModule::bills});
    DashboardPage *dashboard = open(1000);
    const QString notice = QStringLiteral("Alguns registros deste perfil estão danificados e não puderam ser lidos. "
                                          "Os valores mostrados não os incluem.");
    // The lists arrive one by one, each leaving out its own damaged rows, and the figures follow
    // them: the page is whole once the notice counts every damaged row and the balance and the
    // bills are in.
    EXPECT_TRUE(waitFor([&] {
        dashboard->flush();
        return noticeOf(*dashboard) == notice && dashboard->view().header.totalCents == 100000 + 500000 - 12000 &&
               dashboard->findChildren<BillTile *>().size() == 2;
    }));
    // Damaged single rows are no failed load, so the page stays and only the notice appears.
    EXPECT_FALSE(dashboard->showsError());
    EXPECT_EQ(noticeOf(*dashboard), notice);
    ASSERT_EQ(dashboard->view().accounts.size(), 1);
    EXPECT_EQ(dashboard->view().accounts.front().name, QStringLiteral("Conta corrente"));
    // Still 588000: none of the three spoiled 1000 entries is subtracted, while the purchase
    // counts although its category cannot be read.
    EXPECT_EQ(dashboard->view().accountBalances.front(), 100000 + 500000 - 12000);
    // The nameless account's 5000 stays out too; with it the total would be 593000.
    EXPECT_EQ(dashboard->view().header.totalCents, 100000 + 500000 - 12000);
    // Neither empty-state hint may appear, since there are still a readable account and bills to
    // pay.
    EXPECT_FALSE(dashboard->findChild<QWidget *>(QStringLiteral("createAccount")));
    EXPECT_FALSE(dashboard->findChild<QWidget *>(QStringLiteral("nothingToPay")));
    EXPECT_EQ(dashboard->findChildren<BillTile *>().size(), 2);
}

// A list that fails before it has rows is no empty profile: the page says so and reads again.
TEST_F(DashboardScreenTest, AFailedListShowsTheErrorWithARetryInsteadOfZeros)
{
    // Moving the table away makes the reads of transactions fail while keeping the rows for the
    // second half of the test.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_away")));
    host.resize(1000, 900);
    // Shown directly, because open() waits for accounts and figures that cannot all arrive here.
    auto *dashboard = show(new DashboardPage(context));
    ASSERT_TRUE(waitFor([dashboard] {
        dashboard->flush();
        return dashboard->showsError();
    }));
    auto *text = dashboard->findChild<ui::Label *>(QStringLiteral("pageErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    // Only the start is compared, as the rest carries the text of the error itself.
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Erro ao carregar os dados do perfil: "))) << text->text().toStdString();
    EXPECT_FALSE(dashboard->header()->isVisible());

    // The table must be back before the click, or the retry would fail the same way.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions_away RENAME TO transactions")));
    auto *retry = dashboard->findChild<QAbstractButton *>(QStringLiteral("pageRetryButton"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitFor([dashboard] {
        dashboard->flush();
        // The full 588000 shows that the retry really read the rows again and did not just clear
        // the error.
        return !dashboard->showsError() && dashboard->view().header.totalCents == 100000 + 500000 - 12000;
    }));
    EXPECT_TRUE(dashboard->header()->isVisible());
}
