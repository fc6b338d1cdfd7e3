#include "platform/system_browser.h"

#include "core/errors.h"

#include <QProcess>
#include <QStandardPaths>

namespace vorlek::platform {

QCoro::Task<void> openInSystemBrowser(QUrl url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        throw StateError(QStringLiteral("Não foi possível abrir o navegador: o programa xdg-open não foi encontrado."));
    }
    // The address is the one argument of the program; no shell ever reads it.
    if (!QProcess::startDetached(program, {QString::fromLatin1(url.toEncoded())})) {
        throw StateError(QStringLiteral("Não foi possível abrir o navegador."));
    }
    co_return;
}

}  // namespace vorlek::platform
