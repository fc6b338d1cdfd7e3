/*
 * Checks that secrets are turned into text correctly and that wiping clears only the holder's own
 * value. Qt strings and byte arrays share storage between copies, so wiping must leave a buffer
 * alone while another holder still reads it.
 */
#include "core/crypto/secret_bytes.h"

#include <gtest/gtest.h>

using namespace vorlek::crypto;

TEST(SecretBytes, HexAndPragmaAreBuiltWholeInTheirOwnBuffers)
{
    const QByteArray key = QByteArray::fromHex("00ff10a7");
    EXPECT_EQ(secretHex(key).bytes(), QByteArray("00ff10a7"));
    EXPECT_EQ(hexKeyPragma(QByteArray("00ff10a7")).bytes(), QByteArray("PRAGMA hexkey = '00ff10a7';"));

    QString text = QStringLiteral("ab") + QChar(0x0161);
    // The last character is U+0161, whose low byte 0x61 is the letter a. Plain truncation would
    // give "aba", so it must become a question mark.
    const SecretBytes taken = SecretBytes::takeLatin1(text);
    EXPECT_EQ(taken.bytes(), QByteArray("ab?")) << "a character outside Latin-1 never reads as another";
    EXPECT_TRUE(text.isEmpty());
}

TEST(SecretBytes, WipingNeverChangesACopyThatAnotherHolderStillShares)
{
    QByteArray bytes("segredo");
    bytes.detach();
    const QByteArray other = bytes;
    wipe(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(other, QByteArray("segredo"));

    QString text = QStringLiteral("482915");
    // A QStringLiteral points at static data; detaching moves it to the heap, where a wipe could
    // really overwrite it.
    text.detach();
    const QString kept = text;
    wipe(text);
    EXPECT_EQ(kept, QStringLiteral("482915"));

    SecretBytes secret(QByteArray("chave"));
    const QByteArray copy = secret.copy();
    secret = SecretBytes();
    EXPECT_EQ(copy, QByteArray("chave")) << "a copy is independent of the secret's own buffer";
}
