/*
 * Checks the fixed names, Portuguese labels and order of the enumerations, and that a name is
 * found by exact match or refused with an error.
 */
#include "core/errors.h"
#include "domain/enums.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

TEST(StoredEnums, NamesLabelsAndTextForms)
{
    EXPECT_EQ(enumName(TransactionType::cardPayment), QStringLiteral("cardPayment"));
    EXPECT_EQ(label(TransactionStatus::paid), QStringLiteral("Efetivado"));
    EXPECT_EQ(label(AccountType::investment), QStringLiteral("Investimento / reserva"));
    EXPECT_EQ(label(PaymentMethod::bankTransfer), QStringLiteral("TED/DOC"));
    EXPECT_EQ(label(AppModule::cards), QStringLiteral("Cartões de crédito"));
    EXPECT_EQ(enumText(AccountType::checking), QStringLiteral("AccountType.checking"));
    // Position counts too: other closes the list of brands, and days is the fourth frequency,
    // index 3 from 0.
    EXPECT_EQ(enumValues<CardBrand>().back(), CardBrand::other);
    EXPECT_EQ(enumIndex(RecurrenceFrequency::days), 3);
}

TEST(StoredEnums, LookupIsExact)
{
    EXPECT_EQ(enumFromName<TransactionType>(u"expense"), TransactionType::expense);
    EXPECT_EQ(enumFromName<PaymentMethod>(u"cash"), PaymentMethod::cash);
    for (const char16_t *bad : {u"Expense", u"", u"expense "}) {
        try {
            (void)enumFromName<TransactionType>(bad);
            FAIL();
        } catch (const ArgumentError &error) {
            // The message is the general one for a damaged entry; the cause, an unknown name, is
            // looked for in the detail.
            EXPECT_EQ(error.message(), damagedEntryMessage());
            EXPECT_TRUE(error.detail().startsWith(QStringLiteral("No enum value with that name")));
        }
    }
}

}  // namespace
}  // namespace vorlek
