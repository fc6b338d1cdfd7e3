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

}  // namespace vorlek::test
