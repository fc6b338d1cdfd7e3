#pragma once

#include "app/providers/provider_container.h"

#include <memory>

namespace vorlek::app {

// Whether a timer-driven automatic backup is running anywhere in this run, so that two checks
// (of two builds of the timers, say after a switch of profile) never back up at once.
struct AutoBackupRunFlag {
    bool running = false;
};
extern const Provider<std::shared_ptr<AutoBackupRunFlag>> autoBackupRunFlagProvider;

// The timers of automatic backups while a profile is open and selected: a check 15 s after the
// build and every 30 minutes, each running a backup when one is due. Disposing it stops the
// timers and any check that has not started its backup yet. Its value means nothing; the shell
// watches it to keep it alive.
extern const Provider<int> autoBackupSyncProvider;

}  // namespace vorlek::app
