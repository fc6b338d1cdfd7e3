/*
 * Turns both questions into calls on one message channel and folds each reply into a plain bool.
 * Only the authentication call runs inside the auto-lock pause; the availability query goes
 * straight to the channel.
 */
#include "platform/device_auth_channel.h"

#include "plugins/plugin_names.h"
#include "plugins/user_verification_plugin.h"

namespace vorlek::platform {

ChannelDeviceAuth::ChannelDeviceAuth(const engine::MessageChannels &channels, AutoLockPause &pause)
    : _channels(channels), _pause(pause)
{
}

QCoro::Task<bool> ChannelDeviceAuth::available()
{
    return askNativeHalf(QString::fromLatin1(plugins::userVerificationAvailableMethod), {});
}

QCoro::Task<bool> ChannelDeviceAuth::authenticate(QString reason)
{
    // The lambda owns the reason and pauseWhile keeps the lambda in its own coroutine frame, so
    // the text outlives the wait.
    return _pause.pauseWhile([this, reason = std::move(reason)] {
        return askNativeHalf(QString::fromLatin1(plugins::userVerificationAuthenticateMethod), {reason});
    });
}

QCoro::Task<bool> ChannelDeviceAuth::askNativeHalf(QString method, QVariantList arguments) const
{
    const QString channel = QString::fromLatin1(plugins::userVerificationChannel);
    const engine::ChannelResult result = co_await _channels.invoke(channel, std::move(method), std::move(arguments));
    // Anything but a plain yes counts as no: an error, a missing half or an answer of another type.
    co_return result.ok && result.value.typeId() == QMetaType::Bool && result.value.toBool();
}

}  // namespace vorlek::platform
