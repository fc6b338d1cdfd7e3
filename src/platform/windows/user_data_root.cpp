#include "platform/user_app_support_folder.h"

#include <QDir>

#include <windows.h>
#include <shlobj.h>

namespace vorlek {

QString userDataRoot()
{
    // Windows gives every process APPDATA, the roaming folder below; a parent may name another
    // for its child, as XDG_DATA_HOME does on Linux.
    const QString inherited = qEnvironmentVariable("APPDATA");
    if (!inherited.isEmpty() && QDir::isAbsolutePath(inherited)) {
        return QDir::fromNativeSeparators(inherited);
    }
    PWSTR path = nullptr;
    QString root;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path))) {
        root = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    }
    CoTaskMemFree(path);
    return root.isEmpty() ? QDir::home().filePath(QStringLiteral("AppData/Roaming")) : root;
}

}  // namespace vorlek
