#include "runner/program_identity.h"

#include "runner_identity.h"

#include <QApplication>
#include <QIcon>

// The icons live in this static library: their resource must be registered by hand.
static void registerIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vorlek::runner {

void applyProgramIdentity()
{
    registerIconResource();
    // Qt's X11 window class is this name with its first letter raised: "Vorlek".
    QApplication::setApplicationName(QString::fromLatin1(identity::internalName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(identity::displayName));
    QApplication::setOrganizationDomain(QString::fromLatin1(identity::companyName));
    QApplication::setApplicationVersion(QString::fromLatin1(identity::versionText));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity::desktopId));

    QIcon icon;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/vorlek/icons/vorlek-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace vorlek::runner
