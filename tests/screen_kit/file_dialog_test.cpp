#include "core/clock.h"
#include "shared/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>

namespace vorlek::ui {
namespace {

const DateTime start = DateTime::parseIsoText(QStringLiteral("2024-05-10T12:00:00Z"));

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
    while (!chosen.isReady()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pause.pauses(), 0);
}

TEST(FileDialogs, EndThePauseWhenTheirWindowGoesAway)
{
    FixedClock clock{start};
    platform::AutoLockPause pause{clock};
    auto window = std::make_unique<QWidget>();
    window->show();
    auto chosen = chooseFolder(window.get(), pause, {});
    ASSERT_NE(openDialogOf(*window), nullptr);
    window.reset();
    while (!chosen.isReady()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pause.pauses(), 0);
}

}  // namespace
}  // namespace vorlek::ui
