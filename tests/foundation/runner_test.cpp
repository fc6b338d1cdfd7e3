#include "support/temp_folder.h"

#include "runner/engine_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace vorlek;

namespace {

QString binDir()
{
    return QString::fromUtf8(VORLEK_BIN_DIR);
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
    QProcess process;
    process.start(QDir(binDir()).filePath(QStringLiteral("vorlek")), {QStringLiteral("ação")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Still running after start-up: the window is up and the event loop turns.
    EXPECT_FALSE(process.waitForFinished(1500));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(Runner, MissingLibraryExitsWithOneAndAMessage)
{
    vorlek::test::TempFolder folder;
    const QString copy = folder.file(QStringLiteral("vorlek"));
    ASSERT_TRUE(QFile::copy(QDir(binDir()).filePath(QStringLiteral("vorlek")), copy));
    // The runner finds its engine library next to itself.
    ASSERT_TRUE(QFile::link(QDir(binDir()).filePath(QStringLiteral("libvorlek_engine.so")), folder.file(QStringLiteral("libvorlek_engine.so"))));
    QProcess process;
    process.start(copy, {});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(process.readAllStandardError().isEmpty());
}
