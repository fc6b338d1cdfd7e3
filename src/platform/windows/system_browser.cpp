/*
 * Has rundll32 call the URL handler in url.dll, raising `StateError` if the process does not
 * start.
 */
#include "platform/system_browser.h"

#include "core/errors.h"

#include <QProcess>

namespace vorlek::platform {

QCoro::Task<void> openInSystemBrowser(QUrl url)
{
    // The encoded address is pure ASCII, so the Latin-1 conversion loses nothing.
    const QStringList arguments{QStringLiteral("url.dll,FileProtocolHandler"), QString::fromLatin1(url.toEncoded())};
    if (!QProcess::startDetached(QStringLiteral("rundll32"), arguments)) {
        throw StateError(QStringLiteral("Não foi possível abrir o navegador."));
    }
    co_return;
}

}  // namespace vorlek::platform
