/*
 * Follows a request for user verification from ChannelDeviceAuth over a message channel to the
 * plugin and its verifier, and back as a plain yes or no. The two halves know each other only by
 * the channel name. They share one AutoLockPause, which ChannelDeviceAuth holds while it asks and
 * the scripted verifier counts. The last test covers the fake that answers without channels.
 */
#include "support/coro.h"

#include "engine/message_channels.h"
#include "engine/plugin_registrar.h"
#include "platform/device_auth_channel.h"
#include "platform/fake/device_auth_fake.h"
#include "plugins/plugin_names.h"
#include "plugins/user_verification_plugin.h"

#include <gtest/gtest.h>

using namespace vorlek;

namespace {

// The system's verifier, as the native half sees it: answers as told and notes how many
// auto-lock pauses were running while it asked the user.
class ScriptedVerifier final : public plugins::UserVerifier {
public:
    explicit ScriptedVerifier(const platform::AutoLockPause &pause) : _pause(pause) {}

    QCoro::Task<bool> isSupported() override { co_return supported; }
    QCoro::Task<bool> verify(QString reason) override
    {
        reasons.append(reason);
        // The count has to be taken here, during the question, because the pause is over once
        // authenticate() has returned.
        pausesWhileAsking = _pause.pauses();
        co_return verifies;
    }

    bool supported = true;
    bool verifies = true;
    QStringList reasons;
    // Starts at -1 so that never having been asked differs from being asked with no pause running,
    // which gives 0.
    int pausesWhileAsking = -1;

private:
    // Borrowed, so the pause has to outlive the verifier.
    const platform::AutoLockPause &_pause;
};

// Answers each call with the text "true". QVariant would convert that to a true bool, so it
// catches a caller that converts without checking the type.
QCoro::Task<QVariant> answerWithText(QString, QVariantList)
{
    co_return QVariant(QStringLiteral("true"));
}

// The order of the members matters: each is built from ones declared above it. The constructor's
// body runs after all of them exist, so it can already pass on the verifier.
struct Harness {
    Harness() { plugins::registerUserVerificationPlugin(registrar, verifier); }

    SystemClock clock;
    platform::AutoLockPause pause{clock};
    engine::MessageChannels channels;
    engine::PluginRegistrar registrar{QString::fromLatin1(plugins::userVerificationChannel), channels};
    std::shared_ptr<ScriptedVerifier> verifier = std::make_shared<ScriptedVerifier>(pause);
    platform::ChannelDeviceAuth deviceAuth{channels, pause};
};

}  // namespace

TEST(ChannelDeviceAuth, AsksTheNativeHalfInsideAnAutoLockPause)
{
    Harness harness;
    const QString reason = QStringLiteral("Desbloquear o perfil \"Ana\" no Vorlek");

    EXPECT_TRUE(test::run(harness.deviceAuth.available()));
    EXPECT_TRUE(test::run(harness.deviceAuth.authenticate(reason)));
    EXPECT_EQ(harness.verifier->reasons, QStringList{reason});
    EXPECT_EQ(harness.verifier->pausesWhileAsking, 1);
    EXPECT_EQ(harness.pause.pauses(), 0);

    // The same objects are asked again, so an earlier yes must not be remembered.
    harness.verifier->supported = false;
    harness.verifier->verifies = false;
    EXPECT_FALSE(test::run(harness.deviceAuth.available()));
    EXPECT_FALSE(test::run(harness.deviceAuth.authenticate(reason)));
}

TEST(ChannelDeviceAuth, MissingOrOddNativeHalfIsNoWithoutAnError)
{
    SystemClock clock;
    platform::AutoLockPause pause(clock);
    engine::MessageChannels channels;
    platform::ChannelDeviceAuth deviceAuth(channels, pause);
    EXPECT_FALSE(test::run(deviceAuth.available()));
    EXPECT_FALSE(test::run(deviceAuth.authenticate(QStringLiteral("x"))));
    // The pause has to end even when nobody answered the call.
    EXPECT_EQ(pause.pauses(), 0);

    engine::PluginRegistrar registrar(QString::fromLatin1(plugins::userVerificationChannel), channels);
    registrar.setMethodHandler(answerWithText);
    EXPECT_FALSE(test::run(deviceAuth.available())) << "only a truth value counts as yes";
}

TEST(UserVerificationPlugin, RefusesUnknownMethodsAndBadArguments)
{
    Harness harness;
    const QString channel = QString::fromLatin1(plugins::userVerificationChannel);

    // The channel is called directly here, because ChannelDeviceAuth gives only yes or no and
    // would not show the error code.
    const auto unknown = test::run(harness.channels.invoke(channel, QStringLiteral("unlock")));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.errorCode, QLatin1String(engine::unknownMethodError));

    const auto noReason = test::run(harness.channels.invoke(channel, QString::fromLatin1(plugins::userVerificationAuthenticateMethod)));
    EXPECT_FALSE(noReason.ok);
    // A call without a reason has to fail before the user is asked anything.
    EXPECT_TRUE(harness.verifier->reasons.isEmpty());
}

TEST(FakeDeviceAuth, RemembersReasonsAndAnswersAsTold)
{
    platform::FakeDeviceAuth fake;
    fake.setVerifies(false);
    EXPECT_TRUE(test::run(fake.available()));
    EXPECT_FALSE(test::run(fake.authenticate(QStringLiteral("Ativar o Windows Hello no Vorlek"))));
    fake.setAvailable(false);
    fake.setVerifies(true);
    // Being unavailable outweighs a verifier set to say yes, yet the reason is still recorded,
    // which makes two.
    EXPECT_FALSE(test::run(fake.authenticate(QStringLiteral("x"))));
    EXPECT_EQ(fake.reasons().size(), 2);
}
