/*
 * Opens file dialogs over a shown window and checks that the auto-lock pause lasts while a dialog
 * is open and ends with it, whether it is cancelled or its window is destroyed. It also checks the
 * folder a dialog starts in. A test starts a chooser, finds the dialog among the window's
 * children, ends it, and turns the event loop until the result is ready.
 */
#include "core/clock.h"
#include "shared/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace vorlek::ui {
namespace {

const DateTime start = DateTime::parseIsoText(QStringLiteral("2024-05-10T12:00:00Z"));

// Tries up to 100 times, 5 ms apart, so about half a second, and returns null if nothing appears.
// qWait() runs the event loop, which gives the dialog its chance to open. The visibility test
// passes over a dialog that is closed but not yet deleted.
QFileDialog *openDialogOf(const QWidget &window)
{
    for (int wait = 0; wait < 100; ++wait) {
        if (auto *dialog = window.findChild<QFileDialog *>(); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
        QTest::qWait(5);
    }
    return nullptr;
}

TEST(FileDialogs, RunInsideTheAutoLockPauseAndEndItOnCancel)
{
    FixedClock clock{start};
    platform::AutoLockPause pause{clock};
    QWidget window;
    window.show();
    FileDialogRequest request;
    request.title = QStringLiteral("Salvar backup");
    request.suggestedName = QStringLiteral("vorlek.fbak");
    auto chosen = chooseFileToSave(&window, pause, request);
    QFileDialog *dialog = openDialogOf(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(pause.pauses(), 1);
    dialog->reject();
    // The result is delivered through the event loop, so events are turned by hand; the pause is
    // checked only once the result is in.
    while (!chosen.isReady()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pause.pauses(), 0);
}

TEST(FileDialogs, EndThePauseWhenTheirWindowGoesAway)
{
    FixedClock clock{start};
    platform::AutoLockPause pause{clock};
    // Held by pointer so that the test can destroy the window while the dialog is still open.
    auto window = std::make_unique<QWidget>();
    window->show();
    auto chosen = chooseFolder(window.get(), pause, {});
    ASSERT_NE(openDialogOf(*window), nullptr);
    // The dialog is a child of the window and goes with it, so no button is ever pressed; the
    // result must become ready all the same.
    window.reset();
    while (!chosen.isReady()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pause.pauses(), 0);
}

TEST(FileDialogs, OpenInTheFolderAskedForWhileItExistsElseInDocuments)
{
    FixedClock clock{start};
    platform::AutoLockPause pause{clock};
    QWidget window;
    window.show();
    const QTemporaryDir chosen;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Works out the expected fallback for this machine: the documents folder where it exists,
    // otherwise the home folder.
    const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    // A dialog given no folder opens in the current one, so if that were also the fallback the
    // test could not tell the two apart.
    ASSERT_NE(QDir(fallback).canonicalPath(), QDir::current().canonicalPath()) << "the case would show nothing";
    const struct {
        QString asked;
        QString opened;
    } cases[] = {
        {QString(), fallback},
        {chosen.path(), chosen.path()},
        {chosen.filePath(QStringLiteral("pendrive-removido")), fallback},
    };
    for (const auto &c : cases) {
        auto path = chooseFileToOpen(&window, pause, {.title = QStringLiteral("Abrir"), .directory = c.asked});
        QFileDialog *dialog = openDialogOf(window);
        ASSERT_NE(dialog, nullptr);
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        EXPECT_EQ(dialog->directory().canonicalPath().toStdString(), QDir(c.opened).canonicalPath().toStdString())
            << c.asked.toStdString();
        dialog->reject();
        while (!path.isReady()) {
            QCoreApplication::processEvents();
        }
        // processEvents() can leave deferred deletions waiting, so they are delivered here, before
        // the next case opens a dialog over the same window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vorlek::ui
