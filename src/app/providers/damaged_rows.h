#pragma once

// What the screens say about the rows of the open profile that the lists could not read, and
// how a screen whose lists failed reads them again.

#include "app/providers/provider_container.h"

#include <QString>

namespace vorlek::app {

class ProviderWatcher;

// How many rows of the open profile the running lists left out because they could not be read
// (AppDatabase::unreadableRowCount), following each change; fails while no profile is open.
extern const Provider<qsizetype> unreadableRowsProvider;

// The notice of a screen whose lists left rows out: watched through the screen's watcher, so
// that it comes and goes with them; empty when nothing was left out or no profile is open.
QString unreadableRowsNotice(ProviderWatcher &watcher);
// The pt-BR notice for that many rows left out; empty for none.
QString unreadableRowsText(qsizetype count);

// A screen's "Tentar novamente": every list of the open profile that failed is read again.
void retryFailedLists(ProviderContainer &container);

}  // namespace vorlek::app
