/*
 * Checks that ChannelUrlOpener passes web addresses over a message channel to the launcher plugin,
 * and answers no when the plugin is not there or the address is a local file.
 */
#include "support/coro.h"

#include "engine/message_channels.h"
#include "engine/plugin_registrar.h"
#include "platform/url_opener_channel.h"
#include "plugins/plugin_names.h"
#include "plugins/url_launcher_plugin.h"

#include <gtest/gtest.h>

using namespace vorlek;

TEST(ChannelUrlOpener, OpensWebAddressesThroughTheNativeHalfOnly)
{
    engine::MessageChannels channels;
    platform::ChannelUrlOpener opener(channels);
    EXPECT_FALSE(test::run(opener.open(QUrl(QStringLiteral("https://vorlek.com.br/")))))
        << "no native half: nothing opens";

    engine::PluginRegistrar registrar(QString::fromLatin1(plugins::urlLauncherChannel), channels);
    QList<QUrl> opened;
    plugins::registerUrlLauncherPlugin(registrar, [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });

    // The query holds an escaped space, which has to survive the trip through the channel.
    const QUrl download(QStringLiteral("https://vorlek.com.br/comprar.html?v=1.3&x=a%20b"));
    EXPECT_TRUE(test::run(opener.open(download)));
    EXPECT_FALSE(test::run(opener.open(QUrl(QStringLiteral("file:///etc/passwd")))));
    // The list holds the web address alone, so the file address never reached the launching
    // function.
    EXPECT_EQ(opened, QList<QUrl>{download});
}
