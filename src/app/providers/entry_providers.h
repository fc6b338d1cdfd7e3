#pragma once

// What a screen that reads entries through its own window over the table watches.

#include "app/providers/provider_container.h"

#include <QtGlobal>

namespace vorlek::app {

// Counts the commits that wrote entries since it was first watched, so that a window over the
// entries reads again after each; fails while no profile is open.
extern const Provider<quint64> entriesRevisionProvider;

}  // namespace vorlek::app
