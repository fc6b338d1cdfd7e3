/*
 * Turns an address into one launch call on the engine's message channel and the reply into a bool.
 */
#include "platform/url_opener_channel.h"

#include "plugins/plugin_names.h"
#include "plugins/url_launcher_plugin.h"

namespace vorlek::platform {

// Only a reference is kept, so `channels` must outlive this object.
ChannelUrlOpener::ChannelUrlOpener(const engine::MessageChannels &channels) : _channels(channels) {}

QCoro::Task<bool> ChannelUrlOpener::open(QUrl url)
{
    const QString channel = QString::fromLatin1(plugins::urlLauncherChannel);
    const QString method = QString::fromLatin1(plugins::launchUrlMethod);
    const QVariantList arguments{url.toString(QUrl::FullyEncoded)};
    const engine::ChannelResult result = co_await _channels.invoke(channel, method, arguments);
    // A failed call reads as "not opened" rather than raising.
    co_return result.ok && result.value.toBool();
}

}  // namespace vorlek::platform
