/*
 * Checks how PIN hashes are created as text and verified again. The text has four fields split by
 * dollar signs: scheme, iteration count, salt and key, the last two in Base64. Verification takes
 * count and salt from the text itself, so a hash from another program also works. Text that is not
 * this scheme or shape gives false, while a field of this scheme that cannot be read throws
 * FormatError.
 */
#include "core/crypto/pin_hash.h"
#include "core/errors.h"
#include "support/coro.h"

#include <gtest/gtest.h>

#include <QStringList>

using vorlek::crypto::PinHash;
using vorlek::test::run;

namespace {
// Written by Python's hashlib: PIN 123456, salt 00 01 .. 0f, 1000 iterations.
const QString foreignHash =
    QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8=");
}  // namespace

TEST(PinHash, NewHashHasTheStoredShapeAndVerifiesOnlyItsPin)
{
    const QString hash = run(PinHash::create(QStringLiteral("123456")));
    const QStringList fields = hash.split(u'$');
    // Fatal on a mismatch, because the checks below index all four fields.
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(fields[1], QStringLiteral("120000"));
    // Padded Base64 turns 16 bytes into 24 characters and 32 bytes into 44, so these sizes stand
    // for the salt and the key.
    EXPECT_EQ(fields[2].size(), 24);
    EXPECT_EQ(fields[3].size(), 44);
    EXPECT_TRUE(run(PinHash::verify(QStringLiteral("123456"), hash)));
    EXPECT_FALSE(run(PinHash::verify(QStringLiteral("123457"), hash)));
    EXPECT_NE(hash, run(PinHash::create(QStringLiteral("123456")))) << "each hash has its own salt";
}

TEST(PinHash, HashOfAnotherWriterVerifiesWithItsOwnCount)
{
    // The stored count is 1000 while new hashes use 120000, so this passes only if verify() reads
    // the count from the text.
    EXPECT_TRUE(run(PinHash::verify(QStringLiteral("123456"), foreignHash)));
    EXPECT_FALSE(run(PinHash::verify(QStringLiteral("654321"), foreignHash)));
}

TEST(PinHash, OtherSchemesAndShapesAreFalse)
{
    // In order: a fifth field, another scheme name, empty text, text without separators, and a key
    // field of only 3 bytes.
    for (const QString &text : {
             QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8=$x"),
             QStringLiteral("pbkdf2-sha512$1000$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8="),
             QStringLiteral(""),
             QStringLiteral("123456"),
             // A key field of another length is a readable hash that simply does not match.
             QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$AAEC"),
         }) {
        EXPECT_FALSE(run(PinHash::verify(QStringLiteral("123456"), text))) << text.toStdString();
    }
}

TEST(PinHash, UnreadableFieldsOfThisSchemeAreFormatErrors)
{
    // The first three break the count (a word, zero, a negative number), the fourth the salt's
    // Base64 and the last the key's.
    for (const QString &text : {
             QStringLiteral("pbkdf2-sha256$mil$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8="),
             QStringLiteral("pbkdf2-sha256$0$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8="),
             QStringLiteral("pbkdf2-sha256$-5$AAECAwQFBgcICQoLDA0ODw==$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8="),
             QStringLiteral("pbkdf2-sha256$1000$!!!!$bjhJERvo0wcGNCIGZuk8Vdv9dekj8001cWgFRkwKfq8="),
             QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$bjhJ*Rvo"),
         }) {
        EXPECT_THROW(run(PinHash::verify(QStringLiteral("123456"), text)), vorlek::FormatError) << text.toStdString();
    }
}
