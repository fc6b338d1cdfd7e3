/*
 * Builds the Windows store by pairing the sealed file in `folder` with the DPAPI sealer.
 */
#include "platform/sealed_file_store.h"
#include "platform/windows/dpapi_sealer.h"

namespace vorlek {

std::unique_ptr<ProtectedStore> createPlatformProtectedStore(std::shared_ptr<const AppSupportFolder> folder)
{
    return std::make_unique<SealedFileStore>(std::move(folder), std::make_unique<DpapiSealer>());
}

}  // namespace vorlek
