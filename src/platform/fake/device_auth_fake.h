#pragma once

#include "platform/device_auth.h"

#include <QStringList>

namespace vorlek::platform {

// Device authentication for tests: answers as told and remembers the reasons it was shown.
class FakeDeviceAuth final : public DeviceAuth {
public:
    void setAvailable(bool available) { _available = available; }
    void setVerifies(bool verifies) { _verifies = verifies; }
    const QStringList &reasons() const { return _reasons; }

    QCoro::Task<bool> available() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    bool _available = true;
    bool _verifies = true;
    QStringList _reasons;
};

}  // namespace vorlek::platform
