#pragma once

#include "core/clock.h"
#include "platform/app_support_folder.h"
#include "platform/protected_store.h"

#include <memory>

namespace vorlek {

// What every vault and the registry of one run share.
struct VaultContext {
    std::shared_ptr<ProtectedStore> store;
    std::shared_ptr<const AppSupportFolder> folder;
    std::shared_ptr<const Clock> clock;
};

}  // namespace vorlek
