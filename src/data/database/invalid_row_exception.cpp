/*
 * Turns the failures of a refused row into the exception's detail text, one bullet line each,
 * while the exception keeps the list itself.
 */
#include "data/database/invalid_row_exception.h"

namespace vorlek {

namespace {

QString describe(const QString &rowText, const std::vector<InvalidRowException::Failure> &failures)
{
    QString text = QStringLiteral("Sorry, ") + rowText + QStringLiteral(" cannot be used for that because: \n");
    for (const auto &failure : failures) {
        text += QStringLiteral("• ") + failure.field + QStringLiteral(": ") + failure.message + QLatin1Char('\n');
    }
    return text;
}

}  // namespace

// The base is initialised before the member, so describe() reads the failures before they are
// moved away.
InvalidRowException::InvalidRowException(const QString &rowText, std::vector<Failure> failures)
    : VorlekError(QStringLiteral("O banco de dados recusou um registro inválido."), describe(rowText, failures)),
      _failures(std::move(failures))
{
}

}  // namespace vorlek
