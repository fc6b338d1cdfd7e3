/*
 * Passes on the database held in the session's state, so that whatever is built over it follows
 * the session.
 */
#include "app/providers/database_provider.h"

#include "app/providers/run_providers.h"
#include "core/errors.h"

namespace vorlek::app {

const Provider<std::shared_ptr<AppDatabase>> databaseProvider{"database", [](Ref<std::shared_ptr<AppDatabase>> &ref) {
    auto database = ref.watchSelect(sessionProvider, [](const std::shared_ptr<SessionController> &session) {
        return session->state().database;
    });
    // Fails the build of each dependant instead of handing it a null database.
    if (!database) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    return database;
}};

}  // namespace vorlek::app
