#pragma once

#include <QStringView>

namespace vorlek {

// Settings of this computer rather than of the profile (automatic backups, the cloud link):
// they never leave the device in a backup and an incoming backup never overwrites them.
inline bool isDeviceOnlySetting(QStringView key)
{
    return key.startsWith(u"auto_backup_") || key.startsWith(u"sync_");
}

}  // namespace vorlek
