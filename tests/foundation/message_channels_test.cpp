/*
 * Exercises the named channels through which plugins are called. A registrar installs a handler
 * for its channel, and invoke() takes the method and arguments to it as a coroutine. The outcome
 * comes back as a result with an ok flag and either a value or an error code; test::run() drives
 * each task to its end. The URL launcher is tested with a recorder in place of a real opener.
 */
#include "support/coro.h"

#include "engine/message_channels.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_names.h"
#include "plugins/url_launcher_plugin.h"

#include <gtest/gtest.h>

using namespace vorlek;

namespace {

// The parameters are taken by value so the coroutine frame holds its own copies; references could
// dangle if it were suspended. An empty argument list answers with an invalid QVariant, as
// value(0) does not fail.
QCoro::Task<QVariant> echo(QString method, QVariantList arguments)
{
    if (method == QLatin1String("echo")) {
        co_return arguments.value(0);
    }
    // The code thrown here comes back from invoke() as the result's errorCode; the exception
    // itself does not reach the caller.
    throw engine::ChannelException(engine::unknownMethodError, method);
}

}  // namespace

TEST(MessageChannels, CallReachesTheRegisteredHalfAndReturnsItsAnswer)
{
    engine::MessageChannels channels;
    engine::PluginRegistrar registrar(QStringLiteral("test/echo"), channels);
    registrar.setMethodHandler(echo);

    const auto result = test::run(channels.invoke(QStringLiteral("test/echo"), QStringLiteral("echo"), {42}));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.value.toInt(), 42);
}

TEST(MessageChannels, UnknownMethodOrChannelIsAnErrorNotACrash)
{
    engine::MessageChannels channels;
    engine::PluginRegistrar registrar(QStringLiteral("test/echo"), channels);
    registrar.setMethodHandler(echo);

    // Here a handler exists but refuses the method, while below no handler is registered at all.
    // The two codes let a caller tell these cases apart.
    const auto unknownMethod = test::run(channels.invoke(QStringLiteral("test/echo"), QStringLiteral("nope")));
    EXPECT_FALSE(unknownMethod.ok);
    EXPECT_EQ(unknownMethod.errorCode, QLatin1String(engine::unknownMethodError));

    const auto unknownChannel = test::run(channels.invoke(QStringLiteral("test/missing"), QStringLiteral("echo")));
    EXPECT_FALSE(unknownChannel.ok);
    EXPECT_EQ(unknownChannel.errorCode, QLatin1String(engine::unknownChannelError));
}

TEST(MessageChannels, UrlLauncherOpensOnlyWebAddresses)
{
    engine::MessageChannels channels;
    engine::PluginRegistrar registrar(QString::fromLatin1(plugins::urlLauncherChannel), channels);
    // Collects what reaches the opener, which reports success each time, so a failed result can
    // only come from a check made before it.
    QList<QUrl> opened;
    plugins::registerUrlLauncherPlugin(registrar, [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });

    const struct {
        const char *address;
        bool opens;
    } cases[] = {
        {"https://vorlek.com.br/download", true},
        {"http://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"C:\\Windows\\calc.exe", false},
    };
    for (const auto &item : cases) {
        const auto result = test::run(channels.invoke(QString::fromLatin1(plugins::urlLauncherChannel),
                                                         QString::fromLatin1(plugins::launchUrlMethod),
                                                         {QString::fromLatin1(item.address)}));
        EXPECT_EQ(result.ok, item.opens) << item.address;
    }
    // Two rows are marked as opening. The count shows that refused addresses never got to the
    // opener, which the ok flag alone would not prove.
    EXPECT_EQ(opened.size(), 2);
}

namespace {
// Throws after a co_await, so the error has to travel through the task rather than out of the call
// that made it.
QCoro::Task<int> failLater()
{
    co_await QCoro::Task<void>([]() -> QCoro::Task<void> { co_return; }());
    throw std::runtime_error("falhou");
}
}  // namespace

// If run() swallowed the error, a test whose task had thrown could pass unnoticed.
TEST(TestSupport, RunRethrowsTheTasksError)
{
    EXPECT_THROW(test::run(failLater()), std::runtime_error);
}
