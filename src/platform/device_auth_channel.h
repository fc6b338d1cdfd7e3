#pragma once

#include "engine/message_channels.h"
#include "platform/auto_lock_pause.h"
#include "platform/device_auth.h"

namespace vorlek::platform {

// Device authentication through the native user-verification half of the engine. The
// prompt runs inside an auto-lock pause, so that waiting for it never locks the profile.
class ChannelDeviceAuth final : public DeviceAuth {
public:
    ChannelDeviceAuth(const engine::MessageChannels &channels, AutoLockPause &pause);

    QCoro::Task<bool> available() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private:
    QCoro::Task<bool> askNativeHalf(QString method, QVariantList arguments) const;

    const engine::MessageChannels &_channels;
    AutoLockPause &_pause;
};

}  // namespace vorlek::platform
