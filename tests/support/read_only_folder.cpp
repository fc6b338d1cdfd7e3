/*
 * Takes write access to a folder away for the life of one object. The constructor saves and
 * reduces the folder's permissions, then, on Linux, the calling thread's effective capabilities;
 * the destructor restores the two in reverse order. Capabilities belong to a thread, so both have
 * to run on the same one.
 */
#include "support/read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vorlek::test {

namespace {

constexpr QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

#ifdef __linux__
// The privileges that override file permissions: write anywhere, read and search anywhere, act as
// every file's owner.
constexpr std::uint32_t overridingPrivileges =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    // Pid 0 means the calling thread, and version 3 splits each set into two 32-bit halves, hence
    // the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}
#endif

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : _path(path), _permissions(QFile::permissions(path).toInt())
{
    QFile::setPermissions(_path, readAndEnter);
#ifdef __linux__
    __user_cap_data_struct data[2]{};
    if (readCapabilities(data) && (data[0].effective & overridingPrivileges) != 0) {
        _effective[0] = data[0].effective;
        _effective[1] = data[1].effective;
        // Only the effective set shrinks; the permitted set keeps the bits, which lets the
        // destructor raise them again.
        data[0].effective &= ~overridingPrivileges;
        _privilegesDropped = writeCapabilities(data);
    }
#endif
}

ReadOnlyFolder::~ReadOnlyFolder()
{
#ifdef __linux__
    __user_cap_data_struct data[2]{};
    // Capabilities come back before the permissions, because changing the mode of a folder another
    // user owns needs CAP_FOWNER.
    if (_privilegesDropped && readCapabilities(data)) {
        data[0].effective = _effective[0];
        data[1].effective = _effective[1];
        writeCapabilities(data);
    }
#endif
    QFile::setPermissions(_path, QFileDevice::Permissions::fromInt(_permissions));
}

bool ReadOnlyFolder::refusesNewFiles() const
{
    // A probe that does get created is deleted when it goes out of scope.
    QTemporaryFile probe(QDir(_path).filePath(QStringLiteral("probe-XXXXXX")));
    return !probe.open();
}

}  // namespace vorlek::test
