#include "data/repositories/settings_keys.h"

namespace vorlek {

bool SettingsKeys::isDeviceOnly(QStringView key)
{
    // A prefix test, never SQL LIKE: its "_" would match any character.
    return key.startsWith(u"auto_backup_") || key.startsWith(u"sync_") || key.startsWith(dialogFolderPrefix);
}

}  // namespace vorlek
