#include "shared/profile/photo_file_dialog.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>

#include <memory>

namespace vorlek::ui {

namespace {

// Ends the wait both when the dialog finishes and when it goes away with its parent, so the
// pause around it always ends.
class DialogOutcome : public QObject {
    Q_OBJECT

public:
    explicit DialogOutcome(QFileDialog *dialog)
    {
        connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
            emit done(result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString());
        });
        connect(dialog, &QObject::destroyed, this, [this] { emit done(QString()); });
    }

signals:
    void done(QString path);
};

QCoro::Task<std::optional<QByteArray>> askForFile(QPointer<QWidget> context)
{
    if (context == nullptr) {
        co_return std::nullopt;
    }
    auto *dialog = new QFileDialog(context->window(), QStringLiteral("Escolha a foto do perfil"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("Imagens (*.jpg *.jpeg *.png)"));
    const auto outcome = std::make_unique<DialogOutcome>(dialog);
    dialog->open();
    const std::optional<QString> path = co_await qCoro(outcome.get(), &DialogOutcome::done);
    if (!path || path->isEmpty()) {
        co_return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        co_return QByteArray();
    }
    co_return file.readAll();
}

}  // namespace

QCoro::Task<std::optional<QByteArray>> pickPhotoFile(QPointer<QWidget> context, platform::AutoLockPause &pause)
{
    co_return co_await pause.pauseWhile([context] { return askForFile(context); });
}

}  // namespace vorlek::ui

#include "photo_file_dialog.moc"
