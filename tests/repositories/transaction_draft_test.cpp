/*
 * Checks two sets of rules on a draft: which single message validate() gives for a combination of
 * fields, and which optional fields the stored getters let through for each type. Three builders
 * start from one accepted expense, so a case differs from a valid draft only in the fields it
 * changes. The validation cases run through one table, where an empty optional means the draft is
 * accepted.
 */
#include "data/repositories/transaction_draft.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

TransactionDraft expense()
{
    TransactionDraft draft;
    draft.type = TransactionType::expense;
    draft.amountCents = 2550;
    draft.date = QStringLiteral("2025-03-10");
    draft.accountId = QStringLiteral("a1");
    draft.categoryId = QStringLiteral("c1");
    return draft;
}

// Clears the category as well as adding a destination, so that accepting this draft also proves a
// transfer needs no category.
TransactionDraft transfer()
{
    TransactionDraft draft = expense();
    draft.type = TransactionType::transfer;
    draft.categoryId.reset();
    draft.toAccountId = QStringLiteral("a2");
    return draft;
}

// Keeps the category and swaps the account for a card, so a refusal of this draft can only come
// from the type passed in.
TransactionDraft onCard(TransactionType type)
{
    TransactionDraft draft = expense();
    draft.type = type;
    draft.accountId.reset();
    draft.cardId = QStringLiteral("k1");
    return draft;
}

TEST(TransactionDraft, FirstApplicableMessage)
{
    struct Case {
        const char *name;
        TransactionDraft draft;
        std::optional<QString> message;
    };
    // Two faults in one draft pin the order of the checks: the amount is reported before the date.
    auto zeroAndBadDate = expense();
    zeroAndBadDate.amountCents = 0;
    zeroAndBadDate.date = QStringLiteral("10/03/2025");
    auto badDate = expense();
    badDate.date = QStringLiteral("2025-3-10");
    auto dateWithNewline = expense();
    // In Perl-style patterns a plain $ also matches just before a final line break, so a loosely
    // anchored date check would let this text through.
    dateWithNewline.date = QStringLiteral("2025-03-10\n");
    auto arabicIndicDigits = expense();
    // These are decimal digits to Unicode but not ASCII, so a digit test that accepts every script
    // would wrongly pass them.
    arabicIndicDigits.date = QString::fromUtf8("٢٠٢٥-03-10");
    auto impossibleDay = expense();
    // Has the right shape but names no real day; validate() looks at the form alone and accepts
    // it.
    impossibleDay.date = QStringLiteral("2025-02-30");
    auto noCategory = expense();
    noCategory.categoryId.reset();
    auto emptyCategory = expense();
    // An optional holding an empty string is not the same as reset(): for the category it counts
    // as given, while for the account below it is refused like a missing one.
    emptyCategory.categoryId = QString();
    auto noAccount = expense();
    noAccount.accountId.reset();
    auto emptyAccount = expense();
    emptyAccount.accountId = QString();
    auto cardPayment = expense();
    cardPayment.type = TransactionType::cardPayment;
    // With no account either, the expected card payment message shows that this rule is applied
    // before the one asking for an account.
    cardPayment.accountId.reset();
    auto sameAccounts = transfer();
    sameAccounts.toAccountId = sameAccounts.accountId;
    auto emptyDestination = transfer();
    emptyDestination.toAccountId = QString();
    auto emptyCard = onCard(TransactionType::expense);
    // The optional still holds a value, so the draft takes the card path and a transfer is refused
    // there with the card message, not with one about accounts.
    emptyCard.cardId = QString();
    emptyCard.type = TransactionType::transfer;
    auto cardWithoutCategory = onCard(TransactionType::income);
    cardWithoutCategory.categoryId.reset();

    const QString mustBePositive = QStringLiteral("Informe um valor maior que zero.");
    const QString badDateText = QStringLiteral("Data inválida.");
    const QString chooseCategory = QStringLiteral("Escolha uma categoria.");
    const QString chooseAccount = QStringLiteral("Escolha a conta.");
    const QString cardOnly = QStringLiteral("No cartão só é possível lançar compras ou estornos.");
    const Case cases[] = {
        {"valid expense", expense(), std::nullopt},
        {"zero amount and bad date", zeroAndBadDate, mustBePositive},
        {"date without padding", badDate, badDateText},
        {"date with trailing line break", dateWithNewline, badDateText},
        {"date of non-ASCII digits", arabicIndicDigits, badDateText},
        {"impossible day passes the form check", impossibleDay, std::nullopt},
        {"expense without category", noCategory, chooseCategory},
        {"empty category counts as given", emptyCategory, std::nullopt},
        {"no account", noAccount, chooseAccount},
        {"empty account", emptyAccount, chooseAccount},
        {"card payment without card", cardPayment, QStringLiteral("Pague faturas pela tela do cartão.")},
        {"transfer without category", transfer(), std::nullopt},
        {"transfer to itself", sameAccounts, QStringLiteral("A conta de origem e a de destino precisam ser diferentes.")},
        {"transfer without destination", emptyDestination, QStringLiteral("Escolha a conta de destino.")},
        {"card purchase", onCard(TransactionType::expense), std::nullopt},
        {"card refund without category", cardWithoutCategory, chooseCategory},
        {"card transfer", onCard(TransactionType::transfer), cardOnly},
        {"card payment on a card", onCard(TransactionType::cardPayment), cardOnly},
        {"empty card id is a card entry", emptyCard, cardOnly},
    };
    for (const Case &c : cases) {
        // The name is printed on failure because the loop goes on to the remaining cases.
        EXPECT_EQ(c.draft.validate(), c.message) << c.name;
    }
}

TEST(TransactionDraft, TransferRuleForStoredFields)
{
    // Sets fields a transfer does not keep, to show that the getters drop them whatever the caller
    // filled in.
    auto draft = transfer();
    draft.categoryId = QStringLiteral("c1");
    draft.paymentMethod = PaymentMethod::pix;
    EXPECT_EQ(draft.storedCategoryId(), std::nullopt);
    EXPECT_EQ(draft.storedPaymentMethod(), std::nullopt);
    EXPECT_EQ(draft.storedToAccountId(), "a2");

    auto spending = expense();
    // The reverse case: an expense loses its destination and keeps its category and payment
    // method.
    spending.toAccountId = QStringLiteral("a2");
    spending.paymentMethod = PaymentMethod::debit;
    EXPECT_EQ(spending.storedToAccountId(), std::nullopt);
    EXPECT_EQ(spending.storedCategoryId(), "c1");
    EXPECT_EQ(spending.storedPaymentMethod(), PaymentMethod::debit);
}

}  // namespace
}  // namespace vorlek
