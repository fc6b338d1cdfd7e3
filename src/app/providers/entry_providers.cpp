/*
 * Turns the database's signal of updated tables into a growing number that rebuilds whoever
 * watches it.
 */
#include "app/providers/entry_providers.h"

#include "app/providers/database_provider.h"

namespace vorlek::app {

const Provider<quint64> entriesRevisionProvider{"entriesRevision", [](Ref<quint64> &ref) {
    const std::shared_ptr<AppDatabase> database = ref.watch(databaseProvider);
    const QString table = QString::fromUtf8(RecordTraits<TransactionRecord>::table.sqlName);
    // The database is also the connection's context, so Qt drops the link if it is destroyed
    // first; otherwise disposal must, since the slot refers to ref.
    const QMetaObject::Connection link =
        QObject::connect(database.get(), &AppDatabase::tablesUpdated, database.get(), [&ref, table](const QSet<QString> &tables) {
            if (tables.contains(table)) {
                ref.setState(ref.state().value_or(0) + 1);
            }
        });
    ref.onDispose([link] { QObject::disconnect(link); });
    return quint64{0};
}};

}  // namespace vorlek::app
