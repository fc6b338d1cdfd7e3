/*
 * Asks for a picture file and reads it whole. The result has three cases: none when no file was
 * chosen, empty bytes when it cannot be opened, and otherwise its content.
 */
#include "shared/profile/photo_file_dialog.h"

#include "shared/ui/file_dialogs.h"

#include <QFile>

namespace vorlek::ui {

QCoro::Task<std::optional<QByteArray>> pickPhotoFile(QPointer<QWidget> context, platform::AutoLockPause &pause)
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Escolha a foto do perfil");
    request.nameFilter = QStringLiteral("Imagens (*.jpg *.jpeg *.png)");
    const std::optional<QString> path = co_await ui::chooseFileToOpen(context, pause, std::move(request));
    if (!path) {
        co_return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Kept apart from none, so that the caller can report an unreadable file but stay silent
        // after a cancelled choice.
        co_return QByteArray();
    }
    co_return file.readAll();
}

}  // namespace vorlek::ui
