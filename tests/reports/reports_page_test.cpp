/*
 * Drives a real reports page over a profile database and checks the amounts, texts and state it
 * ends up showing. The fixture's constructor stores an account, two categories and two paid June
 * entries through the app's providers; a test then changes the database if it needs to, calls
 * open(), and looks widgets up by their visible text. Figures arrive some time after the page is
 * shown, so tests poll with waitFor until an expected value appears and only then check the rest.
 * The scaffold pointer is null until open() has run, so nothing may read its state, notice or
 * error before that.
 */
#include "app/providers/data_providers.h"
#include "features/reports/reports_page.h"
#include "shared/display/money_text.h"
#include "shared/display/notice_banner.h"
#include "shared/ui/chips.h"
#include "shared/ui/label.h"
#include "shared/ui/page_scaffold.h"
#include "support/damaged_rows.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// A month (June 2025, the fixture's) with a salary and a purchase, and entries beside them that
// another program spoiled: a type no entry has, amounts as text and as a fraction, an account
// without a name and a category whose colour is text.
class ReportsScreenTest : public test::ProfileScreenTest {
protected:
    // The order matters: add() reads accountId and the two category ids, so the account and both
    // categories have to exist before the first entry is added.
    ReportsScreenTest() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        accountId = run(container.read(app::accountsRepoProvider)
                            ->create({.color = 0xFF1E88E5, .icon = QStringLiteral("bank"), .name = QStringLiteral("Conta")}));
        const auto categories = container.read(app::categoriesRepoProvider);
        incomeCategory = run(categories->create({.color = 0xFF43A047, .icon = QStringLiteral("work"), .name = QStringLiteral("Trabalho")},
                                                CategoryKind::income));
        expenseCategory = run(categories->create({.color = 0xFFE53935, .icon = QStringLiteral("home"), .name = QStringLiteral("Casa")},
                                                 CategoryKind::expense));
        add(TransactionType::income, 500000, QStringLiteral("Salário"));
        add(TransactionType::expense, 12000, QStringLiteral("Mercado"));
    }

    // The rows are first created as valid ones through the normal calls and spoiled afterwards
    // with raw SQL, found again by description or name. Those texts are therefore keys: changing
    // one here without its UPDATE leaves a healthy row, and the expected totals no longer hold.
    void damage()
    {
        for (const char *description : {"tipo", "texto", "real"}) {
            add(TransactionType::expense, 1000, QString::fromLatin1(description));
        }
        run(container.read(app::accountsRepoProvider)
                ->create({.color = 0xFF43A047, .icon = QStringLiteral("cash"), .name = QStringLiteral("Sem nome")}));
        run(container.read(app::categoriesRepoProvider)
                ->create({.color = 0xFF8E24AA, .icon = QStringLiteral("gift"), .name = QStringLiteral("Outra")}, CategoryKind::expense));
        // The constraint has to go before the updates below, one of which sets an account's name
        // to NULL.
        test::dropNotNull(*db, QStringLiteral("accounts"), QStringLiteral("name"));
        for (const char *sql : {"UPDATE transactions SET type = 'bogus' WHERE description = 'tipo'",
                                "UPDATE transactions SET amount_cents = '12,50' WHERE description = 'texto'",
                                "UPDATE transactions SET amount_cents = 12.5 WHERE description = 'real'",
                                "UPDATE accounts SET name = NULL WHERE name = 'Sem nome'",
                                "UPDATE categories SET color = 'vermelho' WHERE name = 'Outra'"}) {
            test::writeUnchecked(*db, QString::fromLatin1(sql));
        }
    }

    // Only the type, amount and description vary. The date is fixed inside June 2025 and the
    // status is paid, so an entry counts in the fixture's current month. Any type other than
    // income gets the expense category.
    void add(TransactionType type, qint64 cents, QString description)
    {
        TransactionDraft draft;
        draft.type = type;
        draft.amountCents = cents;
        draft.date = QStringLiteral("2025-06-05");
        draft.accountId = accountId;
        draft.status = TransactionStatus::paid;
        draft.description = std::move(description);
        draft.categoryId = type == TransactionType::income ? incomeCategory : expenseCategory;
        addEntry(draft);
    }

    // Call it once the database is in the state the first read should meet. It also fills
    // scaffold, which the tests use directly.
    ReportsPage *open()
    {
        auto *reports = show(new ReportsPage(context));
        scaffold = reports->findChild<ui::PageScaffold *>();
        return reports;
    }

    // The amount of the figure card under `label` ("Receitas", "Despesas", "Resultado").
    std::optional<qint64> figure(const QString &label) const
    {
        // The caption and its amount are tied only by sharing a parent widget, so the first
        // MoneyText found under the caption's parent is taken. Without a match the result is
        // nullopt, which equals no amount, so a waitFor comparing it with a number just keeps
        // polling.
        for (const auto *caption : page->findChildren<ui::Label *>()) {
            if (caption->text() == label && caption->parentWidget() != nullptr) {
                if (const auto *amount = caption->parentWidget()->findChild<ui::MoneyText *>()) {
                    return amount->cents();
                }
            }
        }
        return std::nullopt;
    }

    // Matches the whole sentence, full stop included; a change of wording on the page makes this
    // return false.
    bool saysNoSpending() const
    {
        for (const auto *label : page->findChildren<ui::Label *>()) {
            if (label->text() == QStringLiteral("Nenhum gasto neste período.")) {
                return true;
            }
        }
        return false;
    }

    // Clicks the first chip with exactly this text. A missing chip records a failure but does not
    // stop the test, so the checks after it still run.
    void choosePeriod(const QString &label)
    {
        for (auto *chip : page->findChildren<ui::ChoiceChip *>()) {
            if (chip->text() == label) {
                QTest::mouseClick(chip, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no period " << label.toStdString();
    }

    QString accountId;
    QString incomeCategory;
    QString expenseCategory;
    // Found by open(), not owned here.
    ui::PageScaffold *scaffold = nullptr;
};

}  // namespace

TEST_F(ReportsScreenTest, ShowsTheHealthyEntriesAndSaysSomeCouldNotBeRead)
{
    damage();
    open();
    // Both the notice and the income are waited for, so the checks below do not run while only one
    // of them is there.
    ASSERT_TRUE(waitFor([this] { return !scaffold->notice().isEmpty() && figure(QStringLiteral("Receitas")) == 500000; }));
    EXPECT_EQ(scaffold->state(), ui::PageState::content);
    // Just the 12000 of "Mercado": the three spoiled expenses, added as 1000 each, would have made
    // it 15000.
    EXPECT_EQ(figure(QStringLiteral("Despesas")), 12000);
    EXPECT_FALSE(saysNoSpending());
    EXPECT_EQ(scaffold->notice(), QStringLiteral("Alguns registros deste perfil estão danificados e não puderam ser lidos. "
                                                 "Os valores mostrados não os incluem."));
    EXPECT_TRUE(scaffold->findChild<ui::NoticeBanner *>()->isVisible());
}

// Entries that failed before any arrived are no month without money: the page says so, and its
// "Tentar novamente" reads them again.
TEST_F(ReportsScreenTest, AFailedListShowsTheErrorWithARetryInsteadOfAnEmptyPeriod)
{
    // Renamed before the page opens, so its very first read of the entries fails and there is no
    // earlier list to fall back on.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_away")));
    open();
    ASSERT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::error; }));
    EXPECT_TRUE(scaffold->errorText().startsWith(QStringLiteral("Erro ao carregar os relatórios: ")));
    EXPECT_TRUE(scaffold->notice().isEmpty());

    // The table must be back before the click, or the retry would fail like the first read.
    run(db->customStatement(QStringLiteral("ALTER TABLE transactions_away RENAME TO transactions")));
    auto *retry = scaffold->findChild<QAbstractButton *>(QStringLiteral("pageRetryButton"));
    ASSERT_TRUE(retry != nullptr && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::content && figure(QStringLiteral("Receitas")) == 500000; }));
    EXPECT_EQ(figure(QStringLiteral("Despesas")), 12000);
}

// The period chips choose what the figures cover: May holds nothing, so it reads as no spending
// at all, and three months hold June again.
TEST_F(ReportsScreenTest, ChoosingAPeriodShowsItsFiguresAndOneWithoutEntriesSaysSo)
{
    open();
    ASSERT_TRUE(waitFor([this] { return figure(QStringLiteral("Receitas")) == 500000; }));
    EXPECT_FALSE(saysNoSpending());

    // With today at 10 June 2025 this is May, where the fixture has no entries.
    choosePeriod(QStringLiteral("Mês passado"));
    ASSERT_TRUE(waitFor([this] { return saysNoSpending(); }));
    EXPECT_EQ(figure(QStringLiteral("Receitas")), 0);
    EXPECT_EQ(figure(QStringLiteral("Despesas")), 0);
    // A period without entries is still content, not an error: the figures are shown as zero.
    EXPECT_EQ(scaffold->state(), ui::PageState::content);

    // Three months include the current one, so April to June 2025, and the two June entries count
    // again.
    choosePeriod(QStringLiteral("3 meses"));
    ASSERT_TRUE(waitFor([this] { return figure(QStringLiteral("Despesas")) == 12000; }));
    EXPECT_EQ(figure(QStringLiteral("Receitas")), 500000);
    EXPECT_FALSE(saysNoSpending());
}

// The figures are read on the database's worker: a save while the page is open reads them again.
TEST_F(ReportsScreenTest, AnEntrySavedWhileOpenIsInTheFigures)
{
    open();
    // Waiting for the first figures before saving makes sure that the later total comes from a new
    // read and not from a slow first one.
    ASSERT_TRUE(waitFor([this] { return figure(QStringLiteral("Despesas")) == 12000; }));
    add(TransactionType::expense, 3000, QStringLiteral("Padaria"));
    // 12000 from the fixture plus the 3000 just saved.
    ASSERT_TRUE(waitFor([this] { return figure(QStringLiteral("Despesas")) == 15000; }));
    EXPECT_EQ(figure(QStringLiteral("Receitas")), 500000);
    EXPECT_EQ(scaffold->state(), ui::PageState::content);
}
