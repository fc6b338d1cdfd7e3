/*
 * Gives screen tests hands and eyes on the dialogs that open over one window. The reading methods
 * look widgets up by object name, for the app's own dialogs inside an overlay that is still open,
 * and the acting ones type and click, then let the event loop settle so that the next read sees
 * the result. The waits poll for up to ten seconds by default and report a timeout through a null
 * or false result. The window is borrowed and has to outlive the driver.
 */
#pragma once

#include "shared/ui/button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vorlek::test {

// Drives the backup dialogs the way a person does: types into the password dialog, reads the
// progress and confirmation dialogs, and answers the system file dialog with a path. Every
// dialog lives over `window`.
class BackupScreenDriver {
public:
    explicit BackupScreenDriver(QWidget &window) : _window(window) {}

    // Repeats because handling one event may post more. Deferred deletions are sent explicitly,
    // since processEvents() alone can leave them waiting.
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The open overlay holding the child of that name, or null; overlays already finished are
    // on their way out and do not count.
    template<typename W>
    W *openChild(const QString &name) const
    {
        // Object names can repeat while a finished dialog is still being destroyed, so the search
        // goes past a match that fails.
        for (W *candidate : _window.findChildren<W *>(name)) {
            for (QWidget *up = candidate->parentWidget(); up != nullptr; up = up->parentWidget()) {
                if (auto *overlay = qobject_cast<ui::ModalOverlay *>(up)) {
                    if (!overlay->isFinished() && candidate->isVisible()) {
                        return candidate;
                    }
                    // The nearest overlay decides; a match with no overlay above it is passed over
                    // as well.
                    break;
                }
            }
        }
        return nullptr;
    }
    template<typename W>
    W *waitForChild(const QString &name, int ms = 10000) const
    {
        W *found = nullptr;
        // The result of the wait is dropped because a null `found` says the same after a timeout.
        static_cast<void>(QTest::qWaitFor([&] { return (found = openChild<W>(name)) != nullptr; }, ms));
        return found;
    }

    QWidget *passwordDialog() const { return openChild<QWidget>(QStringLiteral("backupPasswordDialog")); }
    // Empty for no dialog, no label and a hidden label alike, so callers can poll it while the
    // dialog is still coming.
    QString passwordError() const
    {
        QWidget *dialog = passwordDialog();
        auto *error = dialog != nullptr ? dialog->findChild<ui::Label *>(QStringLiteral("passwordError")) : nullptr;
        return error != nullptr && error->isVisible() ? error->text() : QString();
    }
    void typeNewPassword(const QString &password, const QString &repeat)
    {
        QWidget *dialog = waitForChild<QWidget>(QStringLiteral("backupPasswordDialog"));
        ASSERT_NE(dialog, nullptr);
        typeInto(dialog, QStringLiteral("passwordField"), password);
        typeInto(dialog, QStringLiteral("repeatField"), repeat);
        // Enter in the repeat field submits.
        QTest::keyClick(dialog->findChild<ui::TextField *>(QStringLiteral("repeatField"))->lineEdit(), Qt::Key_Return);
        settle();
    }
    void typeExistingPassword(const QString &password)
    {
        QWidget *dialog = waitForChild<QWidget>(QStringLiteral("backupPasswordDialog"));
        ASSERT_NE(dialog, nullptr);
        // Asking for an existing password shows no repeat field; finding one means that the
        // export's dialog is open.
        ASSERT_EQ(dialog->findChild<ui::TextField *>(QStringLiteral("repeatField")), nullptr);
        typeInto(dialog, QStringLiteral("passwordField"), password);
        QTest::mouseClick(dialog->findChild<ui::Button *>(QStringLiteral("continueButton")), Qt::LeftButton);
        settle();
    }
    void cancelPasswordDialog()
    {
        QWidget *dialog = waitForChild<QWidget>(QStringLiteral("backupPasswordDialog"));
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<ui::Button *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        settle();
    }

    bool waitForProgress(const QString &text) const
    {
        return QTest::qWaitFor([&] {
            auto *shown = openChild<ui::Label>(QStringLiteral("progressMessage"));
            return shown != nullptr && shown->text() == text;
        }, 10000);
    }

    // The confirmation dialog whose button says `button`.
    bool waitForConfirm(const QString &button) const
    {
        return QTest::qWaitFor([&] {
            auto *accept = openChild<ui::Button>(QStringLiteral("confirmButton"));
            return accept != nullptr && accept->text() == button;
        }, 10000);
    }
    // Climbs from the button to its overlay, then joins the texts of the labels below it with line
    // breaks, for callers to search with contains(). Empty when no confirmation is open.
    QString confirmText() const
    {
        QStringList texts;
        QWidget *up = openChild<ui::Button>(QStringLiteral("confirmButton"));
        while (up != nullptr && qobject_cast<ui::ModalOverlay *>(up) == nullptr) {
            up = up->parentWidget();
        }
        if (up != nullptr) {
            for (auto *label : up->findChildren<ui::Label *>()) {
                texts.append(label->text());
            }
        }
        return texts.join(u'\n');
    }
    void acceptConfirm()
    {
        auto *accept = openChild<ui::Button>(QStringLiteral("confirmButton"));
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
        settle();
    }

    // The system's file dialog once it shows, or null after `ms`.
    QFileDialog *waitForFileDialog(int ms = 10000) const
    {
        QFileDialog *found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            for (QFileDialog *dialog : _window.findChildren<QFileDialog *>()) {
                if (dialog->isVisible()) {
                    found = dialog;
                }
            }
            return found != nullptr;
        }, ms));
        return found;
    }
    // Chooses `path` as a person would: its folder, its name typed, then accepted.
    static void answerFileDialog(QFileDialog *dialog, const QString &path)
    {
        ASSERT_NE(dialog, nullptr);
        const QFileInfo chosen(path);
        // The folder is set first so that the bare file name typed below is taken as a name inside
        // it.
        dialog->setDirectory(chosen.absolutePath());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Drops the suggested name, which the typed one would otherwise extend.
        name->clear();
        QTest::keyClicks(name, chosen.fileName());
        // The dialog's own accept, as its button runs it.
        static_cast<QDialog *>(dialog)->accept();
        settle();
    }

    // An empty string stands for no snack bar, so tests can also assert silence.
    QString message() const
    {
        auto *snack = ui::SnackBarHost::of(&_window);
        return snack->isShowing() ? snack->text() : QString();
    }
    // Passes over hidden tiles, which a rebuilt screen may still have among its children.
    QString statusTitle() const
    {
        for (auto *status : _window.findChildren<ui::ListTile *>(QStringLiteral("backupStatus"))) {
            if (status->isVisible()) {
                return status->title();
            }
        }
        return {};
    }

private:
    static void typeInto(QWidget *dialog, const QString &field, const QString &text)
    {
        auto *target = dialog->findChild<ui::TextField *>(field);
        ASSERT_NE(target, nullptr) << field.toStdString();
        // Text from an earlier attempt would otherwise stay beside the new one.
        target->lineEdit()->clear();
        QTest::keyClicks(target->lineEdit(), text);
    }

    QWidget &_window;
};

}  // namespace vorlek::test
