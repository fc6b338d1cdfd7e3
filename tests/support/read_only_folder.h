#pragma once

#include <QString>

#include <cstdint>

namespace vorlek::test {

// Makes a folder read-only (r-x for everyone) while it lives, and restores its permissions after.
// Root ignores permissions, so for a test run as root the calling thread also gives up, meanwhile,
// the privileges that let it write where permissions forbid; threads it starts meanwhile (a
// database's worker) inherit that. `refusesNewFiles` says whether the folder really refuses a new
// file: a test skips when it does not (a system that keeps the privileges anyway).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool refusesNewFiles() const;

private:
    QString _path;
    int _permissions;
    bool _privilegesDropped = false;
    std::uint32_t _effective[2] = {0, 0};
};

}  // namespace vorlek::test
