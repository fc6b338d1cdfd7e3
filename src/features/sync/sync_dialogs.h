#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vorlek::features {

struct PasswordPrompt {
    QString title;
    QString message;
    // The line under the field, empty for none.
    QString error = {};
};

using ProgressAction = std::function<QCoro::Task<void>()>;

// The password and progress dialogs the sync flows ask through; tests give their own answers.
struct SyncDialogs {
    // An existing password (not empty), or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, PasswordPrompt prompt)> askPassword;
    // A new password typed twice (at least 6 signs), or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, PasswordPrompt prompt)> askNewPassword;
    // A modal progress with `text` while `action` runs; its error passes through after closing.
    std::function<QCoro::Task<void>(QWidget *context, QString text, ProgressAction action)> runWithProgress;
};

// The window's own dialogs.
SyncDialogs windowSyncDialogs();

}  // namespace vorlek::features
