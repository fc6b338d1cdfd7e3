#pragma once

#include <QString>

namespace vorlek {

// The id of the profile carried over from the single-profile layout.
inline const QString legacyProfileId = QStringLiteral("default");

// Profile ids name files and protected-store entries, so only a UUID text
// (8-4-4-4-12 hexadecimal digits) or "default" is accepted.
bool isValidProfileId(const QString &id);

// Raises ArgumentError for any other text.
void requireValidProfileId(const QString &id);

}  // namespace vorlek
