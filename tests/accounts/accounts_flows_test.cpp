/*
 * Drives the account form and the accounts page through their widgets. A form test keeps the task
 * returned by showAccountForm, finds the controls by object name, submits, and waits for the task
 * before it reads the table, so it checks what was stored and not just what was shown. The page
 * tests look at the header's colours in both themes and at the archived section when no active
 * account is left.
 */
#include "features/accounts/account_form.h"
#include "features/accounts/accounts_page.h"
#include "core/money.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/text_field.h"
#include "shared/ui/label.h"
#include "support/profile_screen_fixture.h"
#include "support/theme_steps.h"

#include <QLineEdit>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

class AccountsFlows : public test::ProfileScreenTest {
protected:
    AccountsFlows() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    std::vector<Account> stored() { return run(db->select<Account>()); }
    QString add(const QString &name, qint64 initial = 0)
    {
        return run(container.read(app::accountsRepoProvider)
                       ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .initialBalanceCents = initial, .name = name}));
    }
    // Both the type and the object name have to match; the result is null when no such child
    // exists at that moment.
    template<typename W>
    W *find(const QString &name)
    {
        return host.findChild<W *>(name);
    }
};

TEST_F(AccountsFlows, FormRefusesABlankNameThenStoresOnceHoweverOftenItIsSubmitted)
{
    // The task is kept because its completion is how the test learns that the save is over.
    auto shown = showAccountForm(&host, context);
    auto *form = find<ui::FormPanel>(QStringLiteral("accountForm"));
    ASSERT_NE(form, nullptr);
    auto *name = find<ui::TextField>(QStringLiteral("accountName"));
    // Two spaces are text in the field but no name, so this tells a blank check from an empty one.
    QTest::keyClicks(name->lineEdit(), QStringLiteral("  "));
    form->submit();
    QCoreApplication::processEvents();
    EXPECT_EQ(name->errorText(), QStringLiteral("Dê um nome para a conta."));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(form->submitButton()->isEnabled()) << "a refused name leaves the form usable";

    name->lineEdit()->setText(QStringLiteral(" Carteira "));
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    // Checked right after the key press with no wait in between: the button has to be disabled
    // within the submission itself, before the save has finished.
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // Two more attempts while the first save is under way, one by key and one by mouse. A second
    // account would show in the count below.
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    const auto accounts = stored();
    ASSERT_EQ(accounts.size(), 1u);
    // The name was typed with spaces around it and is stored without them. The balance was left
    // untouched and is stored as 0.
    EXPECT_EQ(accounts.front().name, QStringLiteral("Carteira"));
    EXPECT_EQ(accounts.front().type, AccountType::checking);
    EXPECT_EQ(accounts.front().initialBalanceCents, 0);
}

TEST_F(AccountsFlows, TheTotalOnTheHeaderTakesTheHeadersTextColourInEachTheme)
{
    test::ThemeSteps themes(host);
    // The page is built under the dark theme, so the later steps show whether its colours follow a
    // change and are not left from construction.
    themes.show(ui::ThemePreference::dark);
    auto *accounts = show(new AccountsPage(context));
    auto *caption = accounts->findChild<ui::Label *>(QStringLiteral("totalCaption"));
    ASSERT_NE(caption, nullptr);
    themes.inEachTheme([&](const ui::Theme &theme) {
        EXPECT_EQ(accounts->total()->shownColor(), theme.finance.onHeader);
        // The caption uses the header's text colour at 85% opacity, so it is compared with the
        // derived colour and not with the colour itself.
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), ui::withOpacity(theme.finance.onHeader, 0.85));
    });
}

TEST_F(AccountsFlows, EditingANegativeOpeningBalanceKeepsIt)
{
    const QString id = add(QStringLiteral("Cheque especial"), -15000);
    // Passing a stored account makes the form edit it. The field shows the amount without its
    // sign, 150,00 for -15000 cents, so the sign has to be kept elsewhere until the save.
    auto shown = showAccountForm(&host, context, stored().front());
    auto *form = find<ui::FormPanel>(QStringLiteral("accountForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(find<ui::TextField>(QStringLiteral("accountBalance"))->text(), QStringLiteral("150,00"));
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar"));
    // Submitted with nothing changed; a form that read its value back from the field alone would
    // store 15000.
    form->submit();
    ASSERT_TRUE(waitFor([&] { return shown.isReady(); }));
    EXPECT_EQ(stored().front().id, id);
    EXPECT_EQ(stored().front().initialBalanceCents, -15000);
}

TEST_F(AccountsFlows, OnlyArchivedAccountsShowTheirNoteAndFoldedToggle)
{
    // The two balances add up to 500 cents, so a total of 0 on the page shows that archived
    // accounts are left out.
    const QString first = add(QStringLiteral("Antiga"), 1000);
    const QString second = add(QStringLiteral("Velha"), -500);
    auto repository = container.read(app::accountsRepoProvider);
    run(repository->setArchived(first, true));
    run(repository->setArchived(second, true));

    auto *accounts = show(new AccountsPage(context));
    auto *toggle = find<ui::Button>(QStringLiteral("archivedToggle"));
    // The toggle appears once the accounts have been read. After this wait an empty active model
    // means that there are no active accounts, not that the page is still loading.
    ASSERT_TRUE(waitFor([&] { return toggle->isVisible(); }));
    EXPECT_EQ(toggle->text(), QStringLiteral("Arquivadas (2)"));
    EXPECT_EQ(accounts->activeModel()->rowCount(), 0);
    EXPECT_EQ(accounts->total()->text(), formatCents(0));
    EXPECT_FALSE(accounts->showsArchived()) << "folded when the screen opens";
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(accounts->showsArchived());
    EXPECT_EQ(accounts->archivedModel()->rowCount(), 2);
}

}  // namespace
