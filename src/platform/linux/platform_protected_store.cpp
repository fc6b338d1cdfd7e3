/*
 * Builds the Linux store by pairing the sealed file in `folder` with the keyring-based sealer.
 */
#include "platform/linux/keyring_sealer.h"
#include "platform/sealed_file_store.h"

namespace vorlek {

std::unique_ptr<ProtectedStore> createPlatformProtectedStore(std::shared_ptr<const AppSupportFolder> folder)
{
    return std::make_unique<SealedFileStore>(std::move(folder), std::make_unique<KeyringSealer>());
}

}  // namespace vorlek
