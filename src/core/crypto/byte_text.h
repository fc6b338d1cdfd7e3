#pragma once

#include <QByteArrayView>
#include <QString>

namespace vorlek::crypto {

// Two lower-case hexadecimal digits per byte, in byte order, no separators.
QString bytesToHex(QByteArrayView bytes);

// True for exactly `length` characters, each 0-9 or a-f.
bool isLowerHex(const QString &text, qsizetype length);

// Whether two byte strings are equal, in a time that does not depend on where they differ.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

}  // namespace vorlek::crypto
