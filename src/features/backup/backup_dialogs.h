#pragma once

#include "app/dialog_folders.h"
#include "data/backup/backup_data.h"
#include "shared/ui/modal_overlay.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorlek::features {

// Texts of the password dialog; none keeps the default for the kind of password asked.
struct PasswordDialogTexts {
    std::optional<QString> title = {};
    std::optional<QString> message = {};
};

// Why a typed password is refused, first failing rule first; none when it is accepted. The
// password is never trimmed: six blanks are a password.
std::optional<QString> newPasswordProblem(const QString &password, const QString &repeat);
std::optional<QString> existingPasswordProblem(const QString &password);

// The password of a new backup, typed twice; none when cancelled. The fields are emptied once
// the dialog closes, so the caller's copy is the only one left to wipe.
QCoro::Task<std::optional<QString>> askNewBackupPassword(QWidget *context, PasswordDialogTexts texts = {});
// The password of an existing backup, with an error line under the field from the start when
// given; none when cancelled.
QCoro::Task<std::optional<QString>> askBackupPassword(
    QWidget *context, std::optional<QString> error = std::nullopt, PasswordDialogTexts texts = {});

// A dialog that neither Escape nor a tap beside it closes, with a spinning ring and the message,
// over the window while the work runs (off the UI thread where it is heavy, so the window keeps
// painting). It closes when the work ends; an error of the work reaches the caller unchanged.
ui::ModalOverlay *openProgressDialog(QWidget *context, const QString &message);

template<typename Work>
auto runWithProgress(QWidget *context, QString message, Work work) -> decltype(work())
{
    const QPointer<ui::ModalOverlay> dialog = openProgressDialog(context, message);
    try {
        auto result = co_await work();
        if (dialog) {
            dialog->finish(true);
        }
        co_return result;
    } catch (...) {
        if (dialog) {
            dialog->finish(false);
        }
        throw;
    }
}

// The chosen ".fbak" file's bytes, none when cancelled; an unreadable file raises its error.
QCoro::Task<std::optional<QByteArray>> pickBackupFile(QWidget *context);
// Writes the bytes to the path in one step, so a reader never sees half a file; a failed write
// raises StateError.
void writeBackupFile(const QString &path, const QByteArray &bytes);
// Asks where to save, writes the bytes there and gives the path; none (nothing written) when
// cancelled. A failed write raises StateError. The dialog opens where the last file of `kind`
// was chosen.
QCoro::Task<std::optional<QString>> saveBackupFile(QWidget *context, QByteArray bytes, QString suggestedName,
    QString dialogTitle = QStringLiteral("Salvar backup"), app::FileKind kind = app::FileKind::backup);

// Picks a backup file and opens it, asking its password again after a wrong one (the file is
// not picked again). None when cancelled, when the file cannot be read or is not a usable
// backup (after telling the user), or when the screen went away.
QCoro::Task<std::optional<BackupData>> openBackupInteractive(QWidget *context);

}  // namespace vorlek::features
