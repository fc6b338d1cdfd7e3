#pragma once

// The graph of providers over the open profile: repositories, watched lists and the figures
// derived from them, by area. Everything here lives while something watches it and is recreated
// on the next watch; locking empties the shell, so the whole graph goes before the database
// closes.

#include "app/providers/async_value.h"
#include "app/providers/bills_providers.h"
#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
