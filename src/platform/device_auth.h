#pragma once

#include <QCoroTask>
#include <QString>

namespace vorlek::platform {

// The operating system's user verification (Windows Hello, polkit), used to unlock a profile
// without its PIN. Neither call ever fails: a missing, refused or broken verifier is false.
class DeviceAuth {
public:
    virtual ~DeviceAuth() = default;

    virtual QCoro::Task<bool> available() = 0;
    // Asks the user to verify, showing the reason where the system can.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};

}  // namespace vorlek::platform
