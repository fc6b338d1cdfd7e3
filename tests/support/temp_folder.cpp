/*
 * Creates a uniquely named folder under the system's temporary directory, builds paths inside it,
 * and turns Qt's permission flags into a Unix mode number. Failure to create the folder throws, so
 * a constructed object has a folder behind its path.
 */
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <utility>

namespace vorlek::test {

TempFolder::TempFolder() : _dir(QDir::temp().filePath(QStringLiteral("vorlek-test-XXXXXX")))
{
    if (!_dir.isValid()) {
        throw std::runtime_error("could not create a temporary folder");
    }
    _path = _dir.path();
}

QString TempFolder::file(const QString &name) const
{
    // Only joins the path; no file is created.
    return QDir(_path).filePath(name);
}

int permissionBits(const QString &path)
{
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001},
    };
    // Adds up the flags that are set: rw-r--r-- gives 0400 + 0200 + 0040 + 0004 = 0644.
    int mode = 0;
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission)) {
            mode |= bit;
        }
    }
    return mode;
}

}  // namespace vorlek::test
