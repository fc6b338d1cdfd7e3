/*
 * Installs a single handler that answers every call with a not-implemented error.
 */
#include "plugins/secure_store_plugin.h"

namespace vorlek::plugins {

namespace {
QCoro::Task<QVariant> refuse(QString method, QVariantList)
{
    throw engine::ChannelException(engine::notImplementedError,
                                   QStringLiteral("secure_store: %1 is not offered").arg(method));
    // Never reached, but co_return makes this a coroutine, so the exception travels in the
    // returned task.
    co_return QVariant{};
}
}  // namespace

void registerSecureStorePlugin(engine::PluginRegistrar &registrar)
{
    registrar.setMethodHandler(refuse);
}

}  // namespace vorlek::plugins
