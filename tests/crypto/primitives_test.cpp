/*
 * Checks the small building blocks under the crypto code: hex text, whole-list comparison, random
 * bytes and PBKDF2 key derivation. Derivation is compared with published output and with a value
 * computed elsewhere, so an error shared by writer and reader cannot hide.
 */
#include "core/crypto/byte_text.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/random_bytes.h"
#include "support/coro.h"

#include <gtest/gtest.h>

using namespace vorlek::crypto;

TEST(ByteText, HexIsLowerCaseTwoDigitsPerByte)
{
    EXPECT_EQ(bytesToHex(QByteArray::fromHex("000fff")), QStringLiteral("000fff"));
    EXPECT_EQ(bytesToHex(QByteArray()), QString());
}

TEST(ByteText, ConstantTimeEqualsComparesWholeLists)
{
    EXPECT_TRUE(constantTimeEquals(QByteArray(), QByteArray()));
    // A difference in length alone must give false; the later cases differ only in the last or the
    // first byte.
    EXPECT_FALSE(constantTimeEquals(QByteArray(31, 'a'), QByteArray(32, 'a')));
    EXPECT_TRUE(constantTimeEquals(QByteArray("abc"), QByteArray("abc")));
    EXPECT_FALSE(constantTimeEquals(QByteArray("abc"), QByteArray("abd")));
    EXPECT_FALSE(constantTimeEquals(QByteArray("xbc"), QByteArray("abc")));
}

TEST(ByteText, LowerHexKeyCheck)
{
    EXPECT_TRUE(isLowerHex(QString(64, u'a'), 64));
    EXPECT_FALSE(isLowerHex(QString(63, u'a'), 64));
    EXPECT_FALSE(isLowerHex(QString(64, u'A'), 64));
    // Padded to 64 characters so that the length passes and the characters alone decide.
    EXPECT_FALSE(isLowerHex(QStringLiteral("aa'; DROP TABLE x; --").leftJustified(64, u'a'), 64));
}

TEST(RandomBytes, GivesTheCountAskedAndDiffersBetweenCalls)
{
    EXPECT_EQ(randomBytes(0).size(), 0);
    const QByteArray a = randomBytes(32);
    EXPECT_EQ(a.size(), 32);
    // Two honest draws of 32 bytes match with a chance of 1 in 2^256, so this does not fail by
    // luck.
    EXPECT_NE(a, randomBytes(32));
}

// PBKDF2-HMAC-SHA-256 vectors of RFC 7914 section 11; the first 32 bytes of each 64-byte output.
struct Pbkdf2Vector {
    const char *password;
    const char *salt;
    quint32 iterations;
    const char *hex;
};

// Holds no state; it only ties the vectors to the parameterized test.
class DeriveKeyVectors : public ::testing::TestWithParam<Pbkdf2Vector> {};

TEST_P(DeriveKeyVectors, MatchesPublishedOutput)
{
    const Pbkdf2Vector &vector = GetParam();
    const SecretKey key = vorlek::test::run(
        deriveKey(QString::fromUtf8(vector.password), QByteArray(vector.salt), vector.iterations));
    EXPECT_EQ(bytesToHex(key.bytes()), QString::fromLatin1(vector.hex));
}

// A single round checks the basic construction, and 80000 rounds check that the count is really
// applied.
INSTANTIATE_TEST_SUITE_P(
    Rfc7914, DeriveKeyVectors,
    ::testing::Values(
        Pbkdf2Vector{"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        Pbkdf2Vector{"Password", "NaCl", 80000, "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"}));

TEST(DeriveKey, EncodesThePasswordAsUtf8)
{
    // Computed separately with Python's hashlib over "senhaçã".encode("utf-8").
    const SecretKey key = vorlek::test::run(deriveKey(QStringLiteral("senhaçã"), QByteArray(16, '\xff'), 2));
    // Both accented letters take two bytes in UTF-8 but one in Latin-1, so another encoding would
    // give another key.
    EXPECT_EQ(bytesToHex(key.bytes()), QStringLiteral("ac8044e24b3701c63169364f742fe599a01a3fd28180406088be0d5c061ac261"));
}

TEST(DeriveKey, RefusesAZeroIterationCount)
{
    // The direct call reports the refusal as an empty result, while the awaited one throws.
    EXPECT_FALSE(deriveKeyNow(QStringLiteral("x"), QByteArray("salt"), 0).has_value());
    EXPECT_THROW(vorlek::test::run(deriveKey(QStringLiteral("x"), QByteArray("salt"), 0)), std::invalid_argument);
}
