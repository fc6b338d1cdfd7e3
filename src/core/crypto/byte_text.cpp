/*
 * Turns bytes into hexadecimal text, checks such text, and compares byte strings.
 */
#include "core/crypto/byte_text.h"

#include <algorithm>

namespace vorlek::crypto {

QString bytesToHex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

bool isLowerHex(const QString &text, qsizetype length)
{
    return text.size() == length && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // OR-ing keeps any difference, so the loop runs to the end whatever it finds: 0x61 against
        // 0x63 leaves 0x02, and later equal bytes cannot clear it.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace vorlek::crypto
