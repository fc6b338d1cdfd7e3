#include "platform/user_app_support_folder.h"

#include <QDir>
#include <QtGlobal>

namespace vorlek {

// XDG base directories: a relative $XDG_DATA_HOME is invalid and ignored.
QString userDataRoot()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        return configured;
    }
    return QDir::home().filePath(QStringLiteral(".local/share"));
}

}  // namespace vorlek
