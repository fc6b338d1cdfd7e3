#include "plugins/user_verification_plugin.h"

namespace vorlek::plugins {

namespace {
QCoro::Task<QVariant> answer(QString method, QVariantList)
{
    throw engine::ChannelException(engine::notImplementedError,
                                   QStringLiteral("user_verification: %1 is not available yet").arg(method));
    co_return QVariant{};
}
}  // namespace

void registerUserVerificationPlugin(engine::PluginRegistrar &registrar)
{
    registrar.setMethodHandler(answer);
}

}  // namespace vorlek::plugins
