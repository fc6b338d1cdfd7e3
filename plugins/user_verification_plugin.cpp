/*
 * Translates channel calls into calls on one shared UserVerifier and returns its answers. The
 * handler owns the verifier together with the calls in progress, and a caller may supply its own
 * in place of the system's.
 */
#include "plugins/user_verification_plugin.h"

namespace vorlek::plugins {

namespace {

// The pointer is taken by value so that the coroutine keeps the verifier alive while it is
// suspended in co_await.
QCoro::Task<QVariant> handle(std::shared_ptr<UserVerifier> verifier, QString method, QVariantList arguments)
{
    if (method == QLatin1String(userVerificationAvailableMethod)) {
        co_return QVariant(co_await verifier->isSupported());
    }
    if (method == QLatin1String(userVerificationAuthenticateMethod)) {
        // The type must be exactly QString: a number is refused here, not converted to text.
        if (arguments.size() != 1 || arguments.first().typeId() != QMetaType::QString) {
            throw engine::ChannelException(QStringLiteral("bad-arguments"),
                                           QStringLiteral("user_verification: authenticate takes one reason text"));
        }
        co_return QVariant(co_await verifier->verify(arguments.first().toString()));
    }
    throw engine::ChannelException(engine::unknownMethodError, QStringLiteral("user_verification: unknown method %1").arg(method));
}

}  // namespace

void registerUserVerificationPlugin(engine::PluginRegistrar &registrar, std::shared_ptr<UserVerifier> verifier)
{
    if (!verifier) {
        verifier = makeSystemUserVerifier();
    }
    registrar.setMethodHandler([verifier](QString method, QVariantList arguments) {
        return handle(verifier, std::move(method), std::move(arguments));
    });
}

}  // namespace vorlek::plugins
