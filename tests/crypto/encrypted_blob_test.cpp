/*
 * Pins down the byte layout of an encrypted container and the errors raised when one cannot be
 * opened. A container is 52 bytes of fixed fields, then ciphertext: magic at 0, big-endian
 * iteration count at 4, salt at 8, nonce at 24, tag at 36. Some tests lay containers out by hand
 * and open them, which checks reading apart from writing; others seal first, then open, alter or
 * cut the result. The last ones cover encryption inside the caller's own buffer. Keys are passed
 * in ready made, so no password derivation takes part.
 */
#include "core/crypto/aes_gcm.h"
#include "core/crypto/encrypted_blob.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"
#include "support/coro.h"

#include <gtest/gtest.h>

#include <QtEndian>

using vorlek::crypto::EncryptedBlob;
using vorlek::crypto::SecretKey;
using vorlek::test::run;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typo in a test key shortens
// it instead of failing here.
SecretKey keyFromHex(const char *hex)
{
    return SecretKey::fromBytes(QByteArray::fromHex(hex));
}

// Builds the first 24 bytes and accepts any count, which the bounds test needs.
QByteArray header(quint32 iterations, const QByteArray &salt = QByteArray(16, 's'))
{
    char count[4];
    qToBigEndian(iterations, count);
    // The explicit length matters because the count can hold zero bytes: 600000 is 00 09 27 c0,
    // and a constructor that stops at the first zero would add nothing.
    return QByteArray("TVB1") + QByteArray(count, 4) + salt;
}

// A container laid out by hand around a published AES-256-GCM case (the GCM paper's
// test cases 13 to 15: key, IV, plaintext, ciphertext and tag).
QByteArray containerOf(const char *nonce, const char *tag, const char *ciphertext)
{
    // The tag goes before the ciphertext, the reverse of their order in GcmCase. The published
    // tags cover no additional data, so these containers open only while the bytes from header()
    // stay out of what the tag authenticates.
    return header(600000) + QByteArray::fromHex(nonce) + QByteArray::fromHex(tag) + QByteArray::fromHex(ciphertext);
}

struct GcmCase {
    const char *key;
    const char *nonce;
    const char *plain;
    const char *ciphertext;
    const char *tag;
};

// An empty message, one 16-byte block and four blocks.
const GcmCase gcmCases[] = {
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

const SecretKey someKey = SecretKey::fromBytes(QByteArray(32, '\x42'));

}  // namespace

TEST(EncryptedBlob, OpensContainersBuiltFromPublishedGcmCases)
{
    for (const GcmCase &c : gcmCases) {
        const QByteArray container = containerOf(c.nonce, c.tag, c.ciphertext);
        EXPECT_EQ(run(EncryptedBlob::open(container, keyFromHex(c.key))).toHex(), QByteArray(c.plain));
    }
}

TEST(EncryptedBlob, SealWritesTheLayoutAndOpensBack)
{
    const QByteArray salt = vorlek::crypto::randomBytes(16);
    const QByteArray plain("{\"format\":\"tavrino-backup\"}");
    const QByteArray container = run(EncryptedBlob::seal(600000, someKey, plain, salt));

    // Fatal on a mismatch, because the fixed offsets below mean nothing in a container of another
    // size.
    ASSERT_EQ(container.size(), 52 + plain.size());
    EXPECT_EQ(container.left(4), QByteArray("TVB1"));
    EXPECT_EQ(container.mid(4, 4), QByteArray::fromHex("000927c0"));
    EXPECT_EQ(container.mid(8, 16), salt);
    const EncryptedBlob::Header read = EncryptedBlob::readHeader(container);
    EXPECT_EQ(read.iterations, 600000u);
    EXPECT_EQ(read.salt, salt);
    EXPECT_EQ(run(EncryptedBlob::open(container, someKey)), plain);
    // Key, salt and plaintext are the same in both calls, so only the nonce can differ. GCM loses
    // its protection when a nonce repeats under one key.
    EXPECT_NE(container.mid(24, 12), run(EncryptedBlob::seal(600000, someKey, plain, salt)).mid(24, 12))
        << "every container gets a fresh nonce";
}

TEST(EncryptedBlob, EmptyPlainBytesMakeAHeaderOnlyContainer)
{
    const QByteArray container = run(EncryptedBlob::seal(1000, someKey, QByteArray(), QByteArray(16, 'x')));
    EXPECT_EQ(container.size(), 52);
    EXPECT_TRUE(run(EncryptedBlob::open(container, someKey)).isEmpty());
}

TEST(EncryptedBlob, WrongKeyIsAWrongSecret)
{
    const QByteArray container = run(EncryptedBlob::seal(1000, someKey, QByteArray("dados"), QByteArray(16, 'x')));
    // The fields are all well formed here, so the refusal has to come from the tag check.
    EXPECT_THROW(run(EncryptedBlob::open(container, SecretKey::fromBytes(QByteArray(32, '\x43')))),
                 vorlek::WrongSecretException);
}

TEST(EncryptedBlob, EveryAlteredByteFromTheNonceOnIsAWrongSecret)
{
    const QByteArray container = run(EncryptedBlob::seal(1000, someKey, QByteArray("dados do perfil"), QByteArray(16, 'x')));
    // Starts after the magic, count and salt: 24 to 35 is the nonce, 36 to 51 the tag, and 52 to
    // 66 the 15 bytes of ciphertext.
    for (qsizetype i = 24; i < container.size(); ++i) {
        QByteArray altered = container;
        altered[i] = static_cast<char>(altered[i] ^ 0x01);
        EXPECT_THROW(run(EncryptedBlob::open(altered, someKey)), vorlek::WrongSecretException) << "offset " << i;
    }
}

TEST(EncryptedBlob, AlteredMagicIsAFormatError)
{
    const QByteArray container = run(EncryptedBlob::seal(1000, someKey, QByteArray("dados"), QByteArray(16, 'x')));
    for (qsizetype i = 0; i < 4; ++i) {
        QByteArray altered = container;
        altered[i] = static_cast<char>(altered[i] ^ 0x01);
        EXPECT_THROW(run(EncryptedBlob::open(altered, someKey)), vorlek::FormatError) << "offset " << i;
    }
}

TEST(EncryptedBlob, EveryTruncationBelowTheHeaderIsAFormatError)
{
    const QByteArray container = run(EncryptedBlob::seal(1000, someKey, QByteArray("dados"), QByteArray(16, 'x')));
    for (qsizetype length = 0; length < 52; ++length) {
        // A try block instead of EXPECT_THROW, so that the message can be compared too.
        try {
            run(EncryptedBlob::open(container.left(length), someKey));
            ADD_FAILURE() << "length " << length << " opened";
        } catch (const vorlek::FormatError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Arquivo criptografado inválido"));
        }
    }
    // One byte past the fixed fields is long enough to be parsed, so the cut ciphertext fails at
    // the tag instead.
    EXPECT_THROW(run(EncryptedBlob::open(container.left(53), someKey)), vorlek::WrongSecretException);
}

TEST(EncryptedBlob, IterationBoundsOfTheHeader)
{
    // Stands in for nonce and tag, bringing the input to exactly 52 bytes so that only the count
    // can be refused. Both limits, 1000 and 10000000, are themselves accepted.
    const QByteArray tail(28, '\0');
    EXPECT_THROW(EncryptedBlob::readHeader(header(999) + tail), vorlek::FormatError);
    EXPECT_THROW(EncryptedBlob::readHeader(header(10000001) + tail), vorlek::FormatError);
    EXPECT_EQ(EncryptedBlob::readHeader(header(1000) + tail).iterations, 1000u);
    EXPECT_EQ(EncryptedBlob::readHeader(header(10000000) + tail).iterations, 10000000u);
}

TEST(EncryptedBlob, SealRefusesContainersThatCouldNeverOpen)
{
    EXPECT_THROW(run(EncryptedBlob::seal(1000, someKey, QByteArray("x"), QByteArray(15, 's'))), std::invalid_argument);
    EXPECT_THROW(run(EncryptedBlob::seal(999, someKey, QByteArray("x"), QByteArray(16, 's'))), std::invalid_argument);
}

// The published cases again, encrypted where the bytes lie: the ciphertext over the plaintext,
// the tag beside it, with a message long enough to cross the cipher's block boundaries.
TEST(EncryptedBlob, SealingInPlaceGivesThePublishedCiphertextAndTag)
{
    for (const GcmCase &c : gcmCases) {
        QByteArray bytes = QByteArray::fromHex(c.plain);
        // The ciphertext has the length of the plaintext, so the buffer needs no extra room and
        // the tag comes back separately.
        const auto tag = vorlek::crypto::AesGcm::encryptInPlace(keyFromHex(c.key), QByteArray::fromHex(c.nonce),
                                                                 bytes.data(), bytes.size());
        EXPECT_EQ(bytes.toHex(), QByteArray(c.ciphertext));
        EXPECT_EQ(QByteArray(tag.data(), tag.size()).toHex(), QByteArray(c.tag));
    }
}

TEST(EncryptedBlob, SealInPlaceFillsTheRoomInFrontAndOpensBack)
{
    const QByteArray salt = vorlek::crypto::randomBytes(16);
    const QByteArray plain("{\"format\":\"tavrino-backup\",\"profileName\":\"Fam\xc3\xadlia\"}");
    QByteArray buffer = QByteArray(52, '?') + plain;
    // Nothing else shares this buffer, so the address changes only if sealing moves the data to a
    // new allocation.
    const char *where = buffer.constData();
    // The salt comes before the data here but after it in seal(). Both are QByteArray, so swapped
    // arguments would still compile.
    EncryptedBlob::sealInPlace(600000, someKey, salt, buffer);

    EXPECT_EQ(buffer.constData(), where) << "sealed in the same buffer";
    ASSERT_EQ(buffer.size(), 52 + plain.size());
    EXPECT_EQ(buffer.left(8), QByteArray("TVB1") + QByteArray::fromHex("000927c0"));
    EXPECT_EQ(buffer.mid(8, 16), salt);
    EXPECT_NE(buffer.mid(52), plain);
    EXPECT_EQ(run(EncryptedBlob::open(buffer, someKey)), plain);

    // Just the reserved room and no plaintext, the smallest buffer that is accepted.
    QByteArray headerOnly(52, '\0');
    EncryptedBlob::sealInPlace(1000, someKey, salt, headerOnly);
    EXPECT_TRUE(run(EncryptedBlob::open(headerOnly, someKey)).isEmpty());
}

TEST(EncryptedBlob, SealInPlaceRefusesBeforeTouchingTheBuffer)
{
    const QByteArray original = QByteArray(52, '?') + "dados";
    struct Refusal {
        quint32 iterations;
        QByteArray salt;
        QByteArray buffer;
    };
    // One broken precondition per row: a short salt, a count below 1000, and a buffer one byte too
    // small for the fixed fields.
    const Refusal refusals[] = {
        {1000, QByteArray(15, 's'), original},
        {999, QByteArray(16, 's'), original},
        {1000, QByteArray(16, 's'), QByteArray(51, '?')},
    };
    for (const Refusal &r : refusals) {
        QByteArray buffer = r.buffer;
        // Gives the buffer storage of its own. While it is shared with r.buffer, a write that
        // bypassed copy-on-write would change both sides of the comparison below and go unnoticed.
        buffer.detach();
        EXPECT_THROW(EncryptedBlob::sealInPlace(r.iterations, someKey, r.salt, buffer), std::invalid_argument);
        EXPECT_EQ(buffer, r.buffer);
    }
}
