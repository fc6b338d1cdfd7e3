#pragma once

#include <QByteArray>

namespace vorlek::crypto {

// count bytes from the operating system's cryptographically secure generator.
QByteArray randomBytes(qsizetype count);

}  // namespace vorlek::crypto
