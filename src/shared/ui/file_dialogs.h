#pragma once

#include "platform/auto_lock_pause.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vorlek::ui {

struct FileDialogRequest {
    QString title = {};
    // Such as "Imagens (*.jpg *.jpeg *.png)"; empty offers every file.
    QString nameFilter = {};
    // Where the dialog opens; while that is empty or no longer a folder (a pen drive taken out),
    // the user's Documents folder, never the process's working folder.
    QString directory = {};
    // For saving: the name offered, and the suffix added to a name typed without one.
    QString suggestedName = {};
    QString defaultSuffix = {};
};

// The system's file and folder dialogs, opened without a nested event loop and inside the
// auto-lock pause, so that a slow choice never locks the profile. Each completes with the chosen
// path, or none when the user cancelled or the dialog went away with its window.
QCoro::Task<std::optional<QString>> chooseFileToOpen(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                     FileDialogRequest request);
QCoro::Task<std::optional<QString>> chooseFileToSave(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                     FileDialogRequest request);
QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                 FileDialogRequest request);

}  // namespace vorlek::ui
