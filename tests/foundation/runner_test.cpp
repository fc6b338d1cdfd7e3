#include "support/temp_folder.h"

#include "runner/engine_window.h"
#include "runner/program_identity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace vorlek;

namespace {

QString binDir()
{
    return QString::fromUtf8(VORLEK_BIN_DIR);
}

// Started, still running after start-up (window up, event loop turning), then closed by a
// termination signal: a normal exit with code 0.
void expectRunsAndClosesOnSignal(const QString &program)
{
    QProcess process;
    process.start(program, {QStringLiteral("ação")});
    ASSERT_TRUE(process.waitForStarted(10000));
    EXPECT_FALSE(process.waitForFinished(1500)) << process.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

}  // namespace

TEST(Runner, WindowLoadsTheLibraryAndShowsTheView)
{
    runner::EngineWindow window(engine::Project{QDir(binDir()).filePath(QStringLiteral("data")), {}});
    ASSERT_TRUE(window.open(QStringLiteral("Vorlek"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vorlek"));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    ASSERT_NE(window.engine(), nullptr);
    ASSERT_NE(window.engine()->view(), nullptr);
    EXPECT_EQ(window.engine()->view()->parentWidget(), &window);
    EXPECT_TRUE(window.engine()->channels().hasHandler(QStringLiteral("vorlek/url_launcher")));
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST(Runner, ProcessStartsAndExitsCleanlyWhenClosed)
{
    expectRunsAndClosesOnSignal(QDir(binDir()).filePath(QStringLiteral("vorlek")));
}

TEST(Runner, LibraryComesOnlyFromTheExecutablesOwnFolder)
{
    vorlek::test::TempFolder folder;
    const QString copy = folder.file(QStringLiteral("vorlek"));
    ASSERT_TRUE(QFile::copy(QDir(binDir()).filePath(QStringLiteral("vorlek")), copy));
    // The runner finds its engine library next to itself.
    ASSERT_TRUE(QFile::link(QDir(binDir()).filePath(QStringLiteral("libvorlek_engine.so")), folder.file(QStringLiteral("libvorlek_engine.so"))));
    // A working "data" folder in the current folder and on the library path must not be used.
    QProcess process;
    process.setWorkingDirectory(binDir());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QDir(binDir()).filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.start(copy, {});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString message = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(message.contains(folder.file(QStringLiteral("data/libapp.so")))) << message.toStdString();
}

TEST(Runner, IdentityMatchesTheDesktopEntry)
{
    runner::applyProgramIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("br.com.vorlek.Vorlek"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Vorlek"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.2.1+5"));
    // Qt names the X11 window class after the application name with its first letter raised.
    QString windowClass = QApplication::applicationName();
    windowClass[0] = windowClass.at(0).toUpper();
    EXPECT_EQ(windowClass, QStringLiteral("Vorlek"));
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
}

TEST(Runner, InstallPutsAWorkingProgramAndItsDesktopFilesUnderAPrefix)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    vorlek::test::TempFolder prefix;
    QProcess install;
    install.start(cmake, {QStringLiteral("--install"), QDir(binDir()).filePath(QStringLiteral("..")),
                          QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir root(prefix.path());
    for (const char *file : {"share/icons/hicolor/16x16/apps/br.com.vorlek.Vorlek.png",
                             "share/icons/hicolor/256x256/apps/br.com.vorlek.Vorlek.png",
                             "share/polkit-1/actions/br.com.vorlek.policy"}) {
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(file))).isFile()) << file;
    }
    const QSettings desktop(root.filePath(QStringLiteral("share/applications/br.com.vorlek.Vorlek.desktop")), QSettings::IniFormat);
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/Exec")).toString(), root.filePath(QStringLiteral("bin/vorlek")));
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/Icon")).toString(), QStringLiteral("br.com.vorlek.Vorlek"));
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString(), QStringLiteral("Vorlek"));

    // Nothing of the build tree is needed any more.
    expectRunsAndClosesOnSignal(root.filePath(QStringLiteral("bin/vorlek")));
}
