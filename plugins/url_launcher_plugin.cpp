/*
 * Checks a launch request step by step, method, argument, then address, and passes only an
 * accepted address to the opener. Each refusal is an exception with its own code; the opener's
 * true or false becomes the reply.
 */
#include "plugins/url_launcher_plugin.h"

#include <QDesktopServices>

namespace vorlek::plugins {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host test refuses text such as "https:page", which has an accepted scheme but names no
    // host.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<QVariant> handle(UrlOpener opener, QString method, QVariantList arguments)
{
    if (method != QLatin1String(launchUrlMethod)) {
        throw engine::ChannelException(engine::unknownMethodError, QStringLiteral("url_launcher: unknown method %1").arg(method));
    }
    if (arguments.size() != 1 || !arguments.first().canConvert<QString>()) {
        throw engine::ChannelException(QStringLiteral("bad-arguments"), QStringLiteral("url_launcher: launch takes one address"));
    }
    // Strict parsing makes malformed text an invalid QUrl, which the next check refuses; the
    // default mode would try to repair it.
    const QUrl url(arguments.first().toString(), QUrl::StrictMode);
    if (!isWebAddress(url)) {
        throw engine::ChannelException(QStringLiteral("invalid-url"), QStringLiteral("url_launcher: only http and https addresses open"));
    }
    co_return QVariant(opener(url));
}

}  // namespace

void registerUrlLauncherPlugin(engine::PluginRegistrar &registrar, UrlOpener opener)
{
    if (!opener) {
        opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    }
    registrar.setMethodHandler([opener](QString method, QVariantList arguments) {
        return handle(opener, std::move(method), std::move(arguments));
    });
}

}  // namespace vorlek::plugins
