#include "support/temp_folder.h"

#include <QDir>

#include <stdexcept>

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
    return QDir(_path).filePath(name);
}

}  // namespace vorlek::test
