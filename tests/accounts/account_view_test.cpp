/*
 * Tests the account functions behind the screens on plain values, with no widget, database or
 * event loop. It covers how a form's icon, sign and name are worked out, how accounts are split
 * into active and archived with their amounts, and which entries belong to an account. Accounts
 * come from one helper that uses a single text as both id and name, so a balance can be keyed with
 * the same literal that names the account.
 */
#include "features/accounts/account_view.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace vorlek::features;

namespace {

// The icon is the default of the given type, as for an account whose icon nobody has picked.
Account account(const QString &id, bool archived = false, AccountType type = AccountType::checking)
{
    Account a;
    a.id = id;
    a.name = id;
    a.type = type;
    a.archived = archived;
    a.icon = defaultAccountIcon(type);
    return a;
}

}  // namespace

TEST(AccountForm, TheIconFollowsTheTypeOnlyWhileItIsTheTypesDefault)
{
    // An empty picked means that the user leaves the icon alone before changing the type.
    struct Step {
        AccountType to;
        std::optional<QString> picked;
        QString icon;
    };
    // A new account: savings, then cash; the user picks "home", then investment keeps it.
    const Step steps[] = {
        {AccountType::savings, std::nullopt, QStringLiteral("savings")},
        {AccountType::cash, std::nullopt, QStringLiteral("cash")},
        {AccountType::digitalWallet, QStringLiteral("home"), QStringLiteral("home")},
        {AccountType::investment, std::nullopt, QStringLiteral("home")},
    };
    AccountDraft draft;
    // The steps build on one another. The draft starts with the default of its type, so savings
    // and then cash replace it. "home" is not the default of cash, so the change to digitalWallet
    // keeps it, and so does the one to investment.
    for (const Step &step : steps) {
        if (step.picked) {
            draft.icon = *step.picked;
        }
        // The old type has to be passed before draft.type is overwritten, since it decides whether
        // the icon is still a default.
        draft.icon = iconAfterTypeChange(draft.icon, draft.type, step.to);
        draft.type = step.to;
        EXPECT_EQ(draft.icon, step.icon);
    }
}

TEST(AccountForm, OpeningBalanceKeepsItsSignApartAndTheNameIsTrimmed)
{
    Account debt = account(QStringLiteral("Cheque especial"));
    debt.initialBalanceCents = -15000;
    // -15000 becomes 15000 with the negative flag set, and fieldsOf joins the two again into
    // -15000.
    const AccountDraft draft = draftOf(debt);
    EXPECT_EQ(draft.balanceCents, 15000);
    EXPECT_TRUE(draft.negative);
    EXPECT_EQ(fieldsOf(draft).initialBalanceCents, -15000) << "saved unchanged";

    AccountDraft empty;
    empty.name = QStringLiteral("  Carteira  ");
    // The flag on a zero amount has no effect: the result is plain 0. The icon and colour checked
    // below are the draft's own defaults, as nothing here sets them.
    empty.negative = true;
    const AccountFields fields = fieldsOf(empty);
    EXPECT_EQ(fields.initialBalanceCents, 0);
    EXPECT_EQ(fields.name, QStringLiteral("Carteira"));
    EXPECT_EQ(fields.icon, QStringLiteral("bank"));
    EXPECT_EQ(fields.color, 0xFF00796Bu);
    // A name of spaces comes out empty, not refused; turning it down is left to the form.
    EXPECT_TRUE(fieldsOf(AccountDraft{.name = QStringLiteral("   ")}).name.isEmpty());
}

TEST(AccountTile, ArchivedAccountsGoApartAndNegativeBalancesShowAsExpense)
{
    Balances balances;
    // Balances are keyed by account id. Reserva gets none on purpose, to cover an account that is
    // missing from the map.
    balances.add(QStringLiteral("Poupança"), -4200);
    const QList<Account> accounts{account(QStringLiteral("Reserva"), true, AccountType::investment),
                                  account(QStringLiteral("Poupança"), true, AccountType::savings)};
    const AccountSections sections = accountSections(accounts, balances);
    EXPECT_TRUE(sections.active.isEmpty());
    ASSERT_EQ(sections.archived.size(), 2);
    EXPECT_EQ(archivedToggleLabel(sections.archived.size()), QStringLiteral("Arquivadas (2)"));
    // The sections keep the order of the input, so position 0 is Reserva and position 1 is
    // Poupança.
    EXPECT_EQ(sections.archived[0].amountCents, 0) << "no balance in the map counts as 0";
    EXPECT_EQ(sections.archived[0].amountKind, ui::AmountKind::plain);
    EXPECT_EQ(sections.archived[1].subtitle, QStringLiteral("Poupança · arquivada"));
    EXPECT_EQ(sections.archived[1].amountKind, ui::AmountKind::expense);
    // The negative amount is marked by its kind, while the flag for a sign stays off.
    EXPECT_FALSE(sections.archived[1].amountSign);
    // The -4200 cents of Poupança are in the map, so a total of 0 shows that they were left out.
    EXPECT_EQ(totalBalance(accounts, balances), 0) << "archived accounts are not in the total";
}

TEST(AccountDetail, EntriesAreThoseFromOrIntoTheAccount)
{
    // Four records cover the ways to match: one from the account, a transfer into it, one of
    // another account, and a card entry with no account at all.
    TransactionRecord out;
    out.id = QStringLiteral("out");
    out.accountId = QStringLiteral("a");
    TransactionRecord in;
    in.id = QStringLiteral("in");
    in.type = TransactionType::transfer;
    in.accountId = QStringLiteral("b");
    in.toAccountId = QStringLiteral("a");
    in.status = TransactionStatus::pending;
    TransactionRecord other;
    other.id = QStringLiteral("other");
    other.accountId = QStringLiteral("b");
    TransactionRecord card;
    card.id = QStringLiteral("card");
    card.cardId = QStringLiteral("c");

    // The kept entries stay in input order even though a record that does not belong stands
    // between them.
    const auto entries = accountEntries({out, other, in, card}, QStringLiteral("a"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, QStringLiteral("out"));
    EXPECT_EQ(entries[1].id, QStringLiteral("in"));
    // The pending status comes from the incoming transfer, so entries that arrive from another
    // account count as well. The outgoing one alone gives false.
    EXPECT_TRUE(hasPending(entries));
    EXPECT_FALSE(hasPending({out}));
    EXPECT_EQ(deleteConfirmMessage(account(QStringLiteral("Nubank"))), QStringLiteral("A conta \"Nubank\" será excluída."));
}
