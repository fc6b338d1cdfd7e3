#pragma once

#include "platform/auto_lock_pause.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorlek::ui {

// Gives the bytes of a picture file the user picked, or none when nothing was picked.
using PhotoFilePicker = std::function<QCoro::Task<std::optional<QByteArray>>(QWidget *context)>;

// The system's file-open dialog for JPG and PNG pictures, opened without a nested event loop
// and inside the auto-lock pause, so that a slow choice never locks the profile. A file that
// cannot be read gives empty bytes, which no image decoder accepts.
QCoro::Task<std::optional<QByteArray>> pickPhotoFile(QPointer<QWidget> context, platform::AutoLockPause &pause);

}  // namespace vorlek::ui
