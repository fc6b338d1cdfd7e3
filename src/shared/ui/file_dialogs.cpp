/*
 * Opens a QFileDialog and turns its end into one awaited result, a path or none. The public
 * functions differ only in the kind they pass to askInsidePause, which runs askForPath within the
 * caller's pause. askForPath builds the dialog, opens it without blocking and waits for the done
 * signal of a DialogOutcome. The pause is taken by reference while context and request are passed
 * by value, so the pause has to stay alive while the task runs.
 */
#include "shared/ui/file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace vorlek::ui {

namespace {

enum class DialogKind { openFile, saveFile, folder };

// Ends the wait both when the dialog finishes and when it goes away with its parent, so the
// pause around it always ends.
class DialogOutcome : public QObject {
    Q_OBJECT

public:
    explicit DialogOutcome(QFileDialog *dialog)
    {
        // value(0) gives an empty string when nothing is selected, so an accepted dialog without a
        // file counts as cancelled.
        connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
            emit done(result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString());
        });
        // The destroyed signal comes from the QObject destructor, when the QFileDialog part is
        // already gone, so this handler must not read the dialog.
        connect(dialog, &QObject::destroyed, this, [this] { emit done(QString()); });
    }

signals:
    void done(QString path);
};

QString startFolder(const QString &asked)
{
    if (!asked.isEmpty() && QFileInfo(asked).isDir()) {
        return asked;
    }
    // writableLocation can return an empty string or a folder that does not exist, so both are
    // checked before falling back to the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QFileDialog *makeDialog(QWidget *context, DialogKind kind, const FileDialogRequest &request)
{
    // The parent is the top-level window, not the context widget, so the dialog outlives a page
    // that is replaced inside the same window.
    auto *dialog = new QFileDialog(context->window(), request.title, startFolder(request.directory));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    switch (kind) {
    case DialogKind::openFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case DialogKind::saveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(request.defaultSuffix);
        if (!request.suggestedName.isEmpty()) {
            dialog->selectFile(request.suggestedName);
        }
        break;
    case DialogKind::folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // A folder choice lists no files, so a name filter is ignored there.
    if (!request.nameFilter.isEmpty() && kind != DialogKind::folder) {
        dialog->setNameFilter(request.nameFilter);
    }
    return dialog;
}

QCoro::Task<std::optional<QString>> askForPath(QPointer<QWidget> context, DialogKind kind, FileDialogRequest request)
{
    // The QPointer is null when the widget was destroyed before the flow got here.
    if (context == nullptr) {
        co_return std::nullopt;
    }
    QFileDialog *dialog = makeDialog(context, kind, request);
    // Connected before open, so no signal of the dialog can be missed; the frame owns it until the
    // wait is over.
    const auto outcome = std::make_unique<DialogOutcome>(dialog);
    dialog->open();
    const std::optional<QString> path = co_await qCoro(outcome.get(), &DialogOutcome::done);
    if (!path || path->isEmpty()) {
        co_return std::nullopt;
    }
    const QString chosen = *path;
    co_return chosen;
}

QCoro::Task<std::optional<QString>> askInsidePause(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                   DialogKind kind, FileDialogRequest request)
{
    // askForPath takes its arguments by value, so its frame holds copies and does not depend on
    // the lambda's captures.
    co_return co_await pause.pauseWhile([context, kind, request] { return askForPath(context, kind, request); });
}

}  // namespace

QCoro::Task<std::optional<QString>> chooseFileToOpen(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                     FileDialogRequest request)
{
    return askInsidePause(std::move(context), pause, DialogKind::openFile, std::move(request));
}

QCoro::Task<std::optional<QString>> chooseFileToSave(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                     FileDialogRequest request)
{
    return askInsidePause(std::move(context), pause, DialogKind::saveFile, std::move(request));
}

QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QWidget> context, platform::AutoLockPause &pause,
                                                 FileDialogRequest request)
{
    return askInsidePause(std::move(context), pause, DialogKind::folder, std::move(request));
}

}  // namespace vorlek::ui

#include "file_dialogs.moc"
