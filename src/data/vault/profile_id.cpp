/*
 * Decides which texts count as profile ids, once as a plain answer and once as a guard that
 * throws.
 */
#include "data/vault/profile_id.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace vorlek {

bool isValidProfileId(const QString &id)
{
    // \A and \z tie the match to the whole text; `$` would also accept a trailing line break.
    static const QRegularExpression uuid(QStringLiteral(
        "\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return id == legacyProfileId || uuid.match(id).hasMatch();
}

void requireValidProfileId(const QString &id)
{
    if (!isValidProfileId(id)) {
        throw ArgumentError(QStringLiteral("Identificador de perfil inválido."));
    }
}

}  // namespace vorlek
