#include "features/sync/sync_dialogs.h"

#include "features/backup/backup_dialogs.h"

namespace vorlek::features {

namespace {

PasswordDialogTexts textsOf(const PasswordPrompt &prompt)
{
    return PasswordDialogTexts{.title = prompt.title, .message = prompt.message};
}

// The backup's progress runs work that yields a value.
QCoro::Task<bool> runToEnd(ProgressAction action)
{
    co_await action();
    co_return true;
}

QCoro::Task<void> runWithSyncProgress(QWidget *context, QString text, ProgressAction action)
{
    co_await runWithProgress(context, std::move(text), [action = std::move(action)] { return runToEnd(action); });
}

}  // namespace

SyncDialogs windowSyncDialogs()
{
    // The backup's own dialogs: the same password rules and progress everywhere in the app.
    return SyncDialogs{
        [](QWidget *context, PasswordPrompt prompt) {
            return askBackupPassword(context, prompt.error.isEmpty() ? std::nullopt : std::optional(prompt.error),
                                     textsOf(prompt));
        },
        [](QWidget *context, PasswordPrompt prompt) { return askNewBackupPassword(context, textsOf(prompt)); },
        &runWithSyncProgress,
    };
}

}  // namespace vorlek::features
