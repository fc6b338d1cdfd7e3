#pragma once

#include "core/errors.h"

#include <QString>

#include <vector>

namespace vorlek {

// A row refused by the validation made before every typed insert and update; nothing was
// written. The message names the row and each failing field in column order.
class InvalidRowException : public VorlekError {
public:
    struct Failure {
        QString field;    // the field name, as `updatedAt`
        QString message;  // "Must at least be 1 characters long."
    };

    InvalidRowException(const QString &rowText, std::vector<Failure> failures);

    const std::vector<Failure> &failures() const { return _failures; }
    // "InvalidRowException: " and the message, the text a screen shows for a failed save.
    QString toString() const { return QStringLiteral("InvalidRowException: ") + message(); }

private:
    std::vector<Failure> _failures;
};

}  // namespace vorlek
