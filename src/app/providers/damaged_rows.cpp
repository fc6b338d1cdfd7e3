/*
 * Publishes the database's count of unreadable rows as a provider, turns it into a notice and
 * retries lists that failed. The count travels from the database's signal through setState to
 * whoever watches the provider.
 */
#include "app/providers/damaged_rows.h"

#include "app/providers/data_providers.h"
#include "app/providers/provider_watcher.h"

#include <QObject>

namespace vorlek::app {

const Provider<qsizetype> unreadableRowsProvider{"unreadableRows", [](Ref<qsizetype> &ref) {
    const std::shared_ptr<AppDatabase> database = ref.watch(databaseProvider);
    // The lambda keeps a reference to ref, so the link must be cut on disposal, or a later signal
    // would write through a dead reference. A captured shared pointer would instead let the
    // connection keep its own sender alive.
    const QMetaObject::Connection link = QObject::connect(database.get(), &AppDatabase::unreadableRowsChanged,
        database.get(), [&ref, raw = database.get()] { ref.setState(raw->unreadableRowCount()); });
    ref.onDispose([link] { QObject::disconnect(link); });
    return database->unreadableRowCount();
}};

QString unreadableRowsText(qsizetype count)
{
    if (count <= 0) {
        return {};
    }
    // Two or more rows share one text without the number, so going from 2 to 3 leaves the notice
    // as it was.
    if (count == 1) {
        return QStringLiteral("Um registro deste perfil está danificado e não pôde ser lido. Os valores mostrados não o incluem.");
    }
    return QStringLiteral("Alguns registros deste perfil estão danificados e não puderam ser lidos. Os valores mostrados não os incluem.");
}

QString unreadableRowsNotice(ProviderWatcher &watcher)
{
    try {
        return unreadableRowsText(watcher.watch(unreadableRowsProvider));
    } catch (...) {
        // No open profile: nothing to say about its rows.
        return {};
    }
}

namespace {

template<typename P>
void retryIfFailed(ProviderContainer &container, const P &provider)
{
    // A list that is not alive is skipped, so a retry does not start it.
    if (!container.isAlive(provider)) {
        return;
    }
    // Starts as true so that a read that throws counts as failed; a successful read replaces it,
    // and a list that is loading or has data is left alone.
    bool failed = true;
    try {
        failed = container.read(provider).hasError();
    } catch (...) {
        // Its build failed outright (no database then): build it again too.
    }
    if (failed) {
        container.refresh(provider);
    }
}

}  // namespace

void retryFailedLists(ProviderContainer &container)
{
    retryIfFailed(container, accountsProvider);
    retryIfFailed(container, transactionsProvider);
    retryIfFailed(container, ledgerSummaryProvider);
    retryIfFailed(container, cardsProvider);
    retryIfFailed(container, categoriesProvider);
    retryIfFailed(container, recurrencesProvider);
    retryIfFailed(container, budgetsProvider);
    retryIfFailed(container, goalsProvider);
    retryIfFailed(container, goalEntriesProvider);
    retryIfFailed(container, preferencesProvider);
}

}  // namespace vorlek::app
