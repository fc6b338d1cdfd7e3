/*
 * Works out the application's data folder below a root and creates it on demand. `path` cleans the
 * company and product names, joins them to the root and makes the missing levels each time it is
 * called, so a folder deleted meanwhile comes back.
 */
#include "platform/user_app_support_folder.h"

#include "build_config.h"
#include "core/errors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <utility>

namespace vorlek {

namespace {

// Control characters and both slashes are included, so a name can never add a folder level of its
// own.
bool isForbiddenInFolderName(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

// Creates every missing level below an existing ancestor, readable by the owner only.
bool makeOwnerOnlyPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return true;
    }
    // Something that exists but is no folder, such as a file, ends the climb with failure.
    // Otherwise the parent is made first, because `mkdir` creates a single level; folders already
    // there keep their permissions.
    if (info.exists() || !makeOwnerOnlyPath(info.absolutePath())) {
        return false;
    }
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

UserAppSupportFolder::UserAppSupportFolder() : UserAppSupportFolder(userDataRoot()) {}

UserAppSupportFolder::UserAppSupportFolder(QString root) : _root(std::move(root)) {}

QString UserAppSupportFolder::sanitisedFolderName(const QString &name)
{
    QString result = name;
    for (QChar &c : result) {
        if (isForbiddenInFolderName(c)) {
            c = u'_';
        }
    }
    // Runs after the replacement and repeats, so mixed endings go too: "A/B. ." becomes "A_B. ."
    // and then "A_B".
    while (!result.isEmpty() && (result.back() == u'.' || result.back() == u' ')) {
        result.chop(1);
    }
    return result;
}

QString UserAppSupportFolder::path() const
{
    const QString folder = QDir(_root).filePath(sanitisedFolderName(QString::fromUtf8(build::companyName)) + u'/'
                                                + sanitisedFolderName(QString::fromUtf8(build::productName)));
    if (!makeOwnerOnlyPath(QDir::cleanPath(folder))) {
        throw StateError(QStringLiteral("Não foi possível criar a pasta de dados do aplicativo."));
    }
    return QDir::cleanPath(folder);
}

}  // namespace vorlek
