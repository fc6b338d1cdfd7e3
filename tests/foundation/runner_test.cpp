/*
 * Tests the desktop runner in two ways: in process, through its window and identity functions, and
 * as a real program started with QProcess. A started program reports readiness over a Unix
 * datagram socket named in NOTIFY_SOCKET and is then ended by SIGTERM; another test reads the
 * signal mask in /proc instead. The remaining tests check where the application library may come
 * from and what an install writes, ending with a run of the installed program. They rely on Linux
 * interfaces.
 */
#include "support/temp_folder.h"

#include "runner/engine_window.h"
#include "runner/program_identity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vorlek;

namespace {

QString binDir()
{
    return QString::fromUtf8(VORLEK_BIN_DIR);
}

// Where a started runner reports that its window is up, as a service manager would listen.
class ReadinessSocket {
public:
    // Non-blocking, so waitForReady() can also watch the process between reads; close-on-exec, so
    // the started program does not inherit the descriptor.
    ReadinessSocket() : _fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(_folder.file(QStringLiteral("notify")));
        // The path must be shorter than sun_path to leave room for the closing zero, which the
        // zeroed address already holds. On failure the object stays unbound with an empty path, so
        // ask isBound() before using path().
        if (_fd < 0 || path.size() >= qsizetype(sizeof(address.sun_path))) {
            return;
        }
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        _bound = ::bind(_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        _path = QString::fromLocal8Bit(path);
    }
    ~ReadinessSocket()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    ReadinessSocket(const ReadinessSocket &) = delete;
    ReadinessSocket &operator=(const ReadinessSocket &) = delete;

    bool isBound() const { return _bound; }
    const QString &path() const { return _path; }

    // Waits for "READY=1" while the process runs; false when it ends first or never says it.
    bool waitForReady(QProcess &process) const
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            char message[64] = {};
            const auto received = ::recv(_fd, message, sizeof(message) - 1, 0);
            // One datagram may carry several lines, so the text is split and a whole line must
            // match: "READY=10" would not count. With nothing waiting, recv() returns -1 and the
            // loop goes on.
            if (received > 0 && QByteArray(message, received).split('\n').contains("READY=1")) {
                return true;
            }
            // Serves as the pause between polls as well: it waits up to 50 ms, and returns true
            // early if the process ends.
            if (process.waitForFinished(50)) {
                return false;
            }
        }
        return false;
    }

private:
    // Declared first and so destroyed last, after the destructor has closed the socket that lives
    // inside this folder.
    vorlek::test::TempFolder _folder;
    int _fd;
    bool _bound = false;
    QString _path;
};

// Started, its window up and its event loop turning (however long the start-up takes on a busy
// machine), then closed by a termination signal: a normal exit with code 0.
void expectRunsAndClosesOnSignal(const QString &program)
{
    // Declared before the process, so the socket outlives it.
    const ReadinessSocket readiness;
    // A failed ASSERT leaves only this helper, not the test that called it. Both callers make it
    // their last step, so nothing runs on after a failure.
    ASSERT_TRUE(readiness.isBound());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the full environment, since the program still needs the display and
    // session settings of the test run.
    environment.insert(QStringLiteral("NOTIFY_SOCKET"), readiness.path());
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("ação")});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(readiness.waitForReady(process)) << process.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    // A process killed by a signal reports CrashExit. NormalExit therefore shows that the program
    // caught SIGTERM and left by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The signals the process catches, from the "SigCgt" mask the system shows for it.
quint64 caughtSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        // Zero also stands for a status that could not be read, such as that of a process already
        // gone. The caller tests for a set bit, so this case fails the test instead of passing it.
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            // Skips the seven characters of "SigCgt:" and reads the rest as hexadecimal; a mask of
            // 0000000000004000 means that SIGTERM alone is caught.
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
        }
    }
    return 0;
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
    // As a child widget the view is shown inside the window and deleted along with it.
    EXPECT_EQ(window.engine()->view()->parentWidget(), &window);
    // The handler is there without the test registering it, so opening the window has set up the
    // plugins too.
    EXPECT_TRUE(window.engine()->channels().hasHandler(QStringLiteral("vorlek/url_launcher")));
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST(Runner, ProcessStartsAndExitsCleanlyWhenClosed)
{
    expectRunsAndClosesOnSignal(QDir(binDir()).filePath(QStringLiteral("vorlek")));
}

// The toolkit's start is held up by a display that takes the connection and never answers, and
// while it waits, a termination request must already be caught rather than end the process.
TEST(Runner, TerminationIsCaughtBeforeTheToolkitStarts)
{
    QTcpServer display;
    int number = 50;
    // X clients reach display n over TCP at port 6000 + n, so display 50 means port 6050. Numbers
    // up to 99 are tried in case a port is taken.
    while (number < 100 && !display.listen(QHostAddress::LocalHost, static_cast<quint16>(6000 + number))) {
        ++number;
    }
    ASSERT_TRUE(display.isListening());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forces the X11 platform, so the program connects to the address below even when the tests
    // run under another one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:%1").arg(number));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QDir(binDir()).filePath(QStringLiteral("vorlek")), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    bool connected = false;
    // Waits in short steps so the loop can end as soon as the connection comes, or give up after a
    // minute.
    for (QDeadlineTimer deadline(60000); !connected && !deadline.hasExpired() && process.state() == QProcess::Running;) {
        connected = display.waitForNewConnection(50);
    }
    ASSERT_TRUE(connected) << process.readAllStandardError().toStdString();
    // Signal n is bit n - 1 of the mask: SIGTERM is 15, hence 1 << 14, or 0x4000.
    EXPECT_NE(caughtSignals(process.processId()) & (quint64(1) << (SIGTERM - 1)), 0U);
    // SIGKILL cannot be caught, so it ends the process even while the toolkit is still waiting for
    // the display's answer.
    process.kill();
    process.waitForFinished(10000);
}

TEST(Runner, LibraryComesOnlyFromTheExecutablesOwnFolder)
{
    vorlek::test::TempFolder folder;
    const QString copy = folder.file(QStringLiteral("vorlek"));
    // A real copy, not a link: Linux resolves the path of a running program through links, which
    // would lead back to the build folder and its data.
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
    // The error names the library under the copy's own folder, which shows where the program
    // looked; the exit code alone could have another cause.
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
    // "vorlek" becomes "Vorlek". The result has to equal the StartupWMClass of the desktop entry,
    // checked in the install test, for a desktop to match the window with its launcher.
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
    // The install command takes the root of the build tree, so the binary folder must lie directly
    // beneath it.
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
    // Desktop entries have the shape of INI files, so QSettings can read them with the group name
    // before the slash.
    const QSettings desktop(root.filePath(QStringLiteral("share/applications/br.com.vorlek.Vorlek.desktop")), QSettings::IniFormat);
    // An absolute path into the prefix, so the launcher starts this installation whatever PATH
    // holds.
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/Exec")).toString(), root.filePath(QStringLiteral("bin/vorlek")));
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/Icon")).toString(), QStringLiteral("br.com.vorlek.Vorlek"));
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString(), QStringLiteral("Vorlek"));

    // Nothing of the build tree is needed any more.
    expectRunsAndClosesOnSignal(root.filePath(QStringLiteral("bin/vorlek")));
}
