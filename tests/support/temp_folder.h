#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vorlek::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder();
    const QString &path() const { return _path; }
    QString file(const QString &name) const;

private:
    QTemporaryDir _dir;
    QString _path;
};

// The owner, group and other permission bits of a file, as "ls -l" shows them (0600, 0644).
int permissionBits(const QString &path);

}  // namespace vorlek::test
