#pragma once

#include "core/errors.h"

#include <QString>

#include <vector>

namespace vorlek {

// A row refused by the validation made before every typed insert and update; nothing was
// written. The message is a fixed pt-BR line; the detail names the row and each failing field
// in column order ("Sorry, <row> cannot be used for that because: ...").
class InvalidRowException : public VorlekError {
public:
    struct Failure {
        QString field;    // the field name, as `updatedAt`
        QString message;  // "Must at least be 1 characters long."
    };

    InvalidRowException(const QString &rowText, std::vector<Failure> failures);

    const std::vector<Failure> &failures() const { return _failures; }
    // "InvalidRowException: " and the detail, for the debug output.
    QString toString() const { return QStringLiteral("InvalidRowException: ") + detail(); }

private:
    std::vector<Failure> _failures;
};

}  // namespace vorlek
