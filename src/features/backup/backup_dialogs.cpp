/*
 * Holds the dialogs and file steps of a backup: asking for a password, showing progress, and
 * choosing, reading and writing the file. `openBackupInteractive` joins them: it picks a file,
 * then asks for the password until decryption succeeds, the user gives up or the file proves
 * unusable. These steps are coroutines, and the screen or its overlays may vanish while they wait,
 * so widgets that are needed afterwards are held in a `QPointer`. An empty optional stands for no
 * result, such as a cancelled dialog.
 */
#include "features/backup/backup_dialogs.h"

#include "app/pages/app_context.h"
#include "app/providers/run_providers.h"
#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_file.h"
#include "shared/icons/glyph.h"
#include "shared/ui/accessibility.h"
#include "shared/ui/button.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/file_dialogs.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/progress.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"

#include <QHBoxLayout>
#include <memory>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr QSize passwordDialogMaximum{468, 560};
constexpr QSize progressDialogMaximum{360, 200};
// The message in `newPasswordProblem` spells this number out, so the two must change together.
constexpr int minimumPasswordLength = 6;
constexpr ui::Glyph showGlyph{0xe8f4};  // visibility
constexpr ui::Glyph hideGlyph{0xe8f5};  // visibility_off

QString wrongPasswordText() { return QStringLiteral("Senha incorreta (ou arquivo alterado). Tente de novo."); }

// Throws when the widget no longer leads to an app context, so callers can use the reference
// without a test of their own.
app::ProviderContainer &containerOf(QWidget *context)
{
    app::AppContext *found = app::contextOf(context);
    if (!found) {
        throw StateError(QStringLiteral("A tela foi fechada."));
    }
    return found->container;
}

platform::AutoLockPause &pauseOf(QWidget *context)
{
    return *containerOf(context).read(app::autoLockPauseProvider);
}

// The dialog's widgets and the rules of its submit, kept apart from the awaiting function.
class PasswordDialog {
public:
    // Builds the widgets but connects and opens nothing. The connections have to wait for `wire`,
    // because they capture the `shared_ptr` that owns this object, and it does not exist until
    // construction is over.
    PasswordDialog(QWidget *context, bool isNew, std::optional<QString> error, const PasswordDialogTexts &texts)
        : _isNew(isNew)
    {
        QWidget *host = ui::overlayHost(context);
        _frame = new ui::DialogFrame(texts.title.value_or(isNew ? QStringLiteral("Senha do backup") : QStringLiteral("Senha do arquivo")), host);
        _frame->hide();
        _frame->setObjectName(QStringLiteral("backupPasswordDialog"));
        auto *message = new ui::Label(texts.message.value_or(isNew
                ? QStringLiteral("O arquivo será criptografado com esta senha. Sem ela, ninguém consegue abrir o backup — nem você. Anote-a em um lugar seguro (pode ser diferente do PIN).")
                : QStringLiteral("Digite a senha usada quando este backup foi feito.")),
            &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
        message->setWordWrap(true);
        _frame->body()->addWidget(message);

        _password = addPasswordRow(QStringLiteral("Senha"), QStringLiteral("passwordField"), true);
        if (isNew) {
            _repeat = addPasswordRow(QStringLiteral("Repita a senha"), QStringLiteral("repeatField"), false);
        }
        _error = new ui::Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::error);
        _error->setObjectName(QStringLiteral("passwordError"));
        ui::markAsAlertLine(_error);
        _error->setWordWrap(true);
        _frame->body()->addWidget(_error);
        // An error from an earlier attempt stands there as soon as the dialog opens; with none the
        // line is hidden.
        showError(error);

        auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        auto *submit = new ui::Button(QStringLiteral("Continuar"), ui::Button::Variant::filled);
        submit->setObjectName(QStringLiteral("continueButton"));
        _frame->addAction(cancel);
        _frame->addAction(submit);

        _cancel = cancel;
        _submit = submit;
        _overlay = new ui::DialogOverlay(host, _frame, passwordDialogMaximum);
    }

    // The connections hold the dialog, so that it lives exactly as long as its overlay.
    static void wire(const std::shared_ptr<PasswordDialog> &self)
    {
        // Cancelling needs nothing of the dialog's state, so this connection holds the overlay
        // alone.
        QObject::connect(self->_cancel, &QAbstractButton::clicked, self->_overlay, [overlay = self->_overlay] { overlay->dismiss(); });
        QObject::connect(self->_submit, &QAbstractButton::clicked, self->_overlay, [self] { self->submit(); });
        QObject::connect(self->_eye, &QAbstractButton::clicked, self->_overlay, [self] { self->toggleShown(); });
        // Enter in "Senha" submits only when there is no repeat field to fill.
        if (!self->_isNew) {
            QObject::connect(self->_password, &ui::TextField::returnPressed, self->_overlay, [self] { self->submit(); });
        } else {
            QObject::connect(self->_password, &ui::TextField::returnPressed, self->_overlay, [self] { self->_repeat->lineEdit()->setFocus(); });
            QObject::connect(self->_repeat, &ui::TextField::returnPressed, self->_overlay, [self] { self->submit(); });
        }
    }

    QPointer<ui::ModalOverlay> open()
    {
        _overlay->open();
        _password->lineEdit()->setFocus();
        return _overlay;
    }

    // Read before the overlay goes; the fields let go of the texts when the result is taken.
    std::optional<QString> takeResult()
    {
        emptyFields();
        // Moving out of an optional leaves it engaged with a moved-from string, hence the reset
        // after it.
        std::optional<QString> result = std::move(_result);
        _result.reset();
        return result;
    }

    // The fields drop their texts; a copy held nowhere else is overwritten as it goes. The
    // widgets may already be gone with their overlay.
    void emptyFields()
    {
        for (const QPointer<ui::TextField> &field : {_password, _repeat}) {
            if (field) {
                // The order matters: `QString` shares its data, so the field has to let go through
                // `clear` before this copy can be the last holder of the text.
                QString typed = field->text();
                field->lineEdit()->clear();
                crypto::wipe(typed);
            }
        }
    }

private:
    // Also sets `_eye` when `withEye` is true. The row with the eye must therefore be added first,
    // as the row without one measures that button to leave the same room.
    ui::TextField *addPasswordRow(const QString &label, const QString &name, bool withEye)
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *field = new ui::TextField(label);
        field->setObjectName(name);
        field->lineEdit()->setEchoMode(QLineEdit::Password);
        layout->addWidget(field, 1);
        if (withEye) {
            _eye = new ui::IconButton(showGlyph, QStringLiteral("Mostrar senha"));
            _eye->setObjectName(QStringLiteral("showPasswordButton"));
            layout->addWidget(_eye, 0, Qt::AlignVCenter);
        } else if (_eye != nullptr) {
            // Room where the eye stands in the row above, so both fields are equally wide.
            layout->addSpacing(_eye->sizeHint().width());
        }
        _frame->body()->addWidget(row);
        return field;
    }

    // One button governs both fields, so the password and its repeat are shown or hidden together.
    void toggleShown()
    {
        _shown = !_shown;
        const auto mode = _shown ? QLineEdit::Normal : QLineEdit::Password;
        _password->lineEdit()->setEchoMode(mode);
        if (_repeat) {
            _repeat->lineEdit()->setEchoMode(mode);
        }
        _eye->setGlyph(_shown ? hideGlyph : showGlyph);
        _eye->setToolTip(_shown ? QStringLiteral("Esconder senha") : QStringLiteral("Mostrar senha"));
    }

    void showError(const std::optional<QString> &error)
    {
        // Worked out before `setText` replaces the old text. Submitting twice with the same
        // mistake announces it once; a different message is announced again.
        const bool announce = error && *error != _error->text();
        _error->setText(error.value_or(QString()));
        _error->setVisible(error.has_value());
        if (announce) {
            ui::announceAlert(_error);
        }
    }

    void submit()
    {
        // The button and the Enter key both lead here, and either may still fire once the overlay
        // has finished; the result must not be replaced then.
        if (_overlay->isFinished()) {
            return;
        }
        const QString password = _password->text();
        // `_repeat` exists only in the dialog for a new password, so it may be read only on that
        // branch.
        const auto problem = _isNew ? newPasswordProblem(password, _repeat->text()) : existingPasswordProblem(password);
        if (problem) {
            showError(problem);
            return;
        }
        // Stored before `finish`, which ends the wait in `askPassword`, where the result is picked
        // up.
        _result = password;
        _overlay->finish(true);
    }

    bool _isNew;
    bool _shown = false;
    ui::DialogFrame *_frame = nullptr;
    // The two fields are guarded because `takeResult` may run after the overlay has deleted them.
    // The plain pointers below are used only while the dialog is built or its overlay still
    // stands.
    QPointer<ui::TextField> _password;
    QPointer<ui::TextField> _repeat;
    ui::IconButton *_eye = nullptr;
    ui::Label *_error = nullptr;
    ui::Button *_cancel = nullptr;
    ui::Button *_submit = nullptr;
    QPointer<ui::ModalOverlay> _overlay;
    std::optional<QString> _result;
};

// Builds, wires and opens the dialog, then waits for its overlay. The password is returned only if
// the overlay finished as accepted; every other ending gives an empty optional.
QCoro::Task<std::optional<QString>> askPassword(
    QWidget *context, bool isNew, std::optional<QString> error, PasswordDialogTexts texts)
{
    // The widgets belong to the overlay, which the dismissal of every overlay (locking) may
    // delete before this resumes; the dialog's state stays readable here either way.
    auto dialog = std::make_shared<PasswordDialog>(context, isNew, std::move(error), texts);
    PasswordDialog::wire(dialog);
    const QPointer<ui::ModalOverlay> overlay = dialog->open();
    const bool accepted = co_await ui::untilFinished(overlay);
    std::optional<QString> password = dialog->takeResult();
    // `submit` stores the password before the overlay finishes, so one may be present without
    // acceptance. It is then overwritten instead of being handed on.
    if (!accepted && password) {
        crypto::wipe(*password);
    }
    co_return accepted ? password : std::nullopt;
}

}  // namespace

// The length is tested first: `abc` repeated as `abd` reports the length, while `abcdef` repeated
// as `abcdeg` reports the mismatch. `size` counts UTF-16 units, so a character outside the basic
// plane counts as two.
std::optional<QString> newPasswordProblem(const QString &password, const QString &repeat)
{
    if (password.size() < minimumPasswordLength) {
        return QStringLiteral("Use pelo menos 6 caracteres.");
    }
    if (repeat != password) {
        return QStringLiteral("As senhas não conferem.");
    }
    return std::nullopt;
}

// The minimum length is left out on purpose of this test: a shorter password still gets its try,
// and only decryption can tell whether it is right.
std::optional<QString> existingPasswordProblem(const QString &password)
{
    if (password.isEmpty()) {
        return QStringLiteral("Digite a senha do backup.");
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> askNewBackupPassword(QWidget *context, PasswordDialogTexts texts)
{
    co_return co_await askPassword(context, true, std::nullopt, std::move(texts));
}

// `error` is the message of the previous attempt, which the new dialog shows from the start.
QCoro::Task<std::optional<QString>> askBackupPassword(QWidget *context, std::optional<QString> error, PasswordDialogTexts texts)
{
    co_return co_await askPassword(context, false, std::move(error), std::move(texts));
}

// The overlay comes back already open and set as not dismissible, so the caller has to end it when
// the work is done.
ui::ModalOverlay *openProgressDialog(QWidget *context, const QString &message)
{
    QWidget *host = ui::overlayHost(context);
    auto *frame = new ui::DialogFrame({}, host);
    frame->hide();
    frame->setObjectName(QStringLiteral("progressDialog"));
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *ring = new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular);
    ring->setFixedSize(32, 32);
    auto *text = new ui::Label(message, &ui::TextTheme::bodyLarge);
    text->setObjectName(QStringLiteral("progressMessage"));
    text->setWordWrap(true);
    layout->addWidget(ring);
    layout->addWidget(text, 1);
    frame->body()->addWidget(row);
    auto *overlay = new ui::DialogOverlay(host, frame, progressDialogMaximum);
    overlay->setDismissible(false);
    overlay->open();
    return overlay;
}

QCoro::Task<std::optional<QByteArray>> pickBackupFile(QWidget *context)
{
    // The container and the pause are looked up before the first wait, while `context` is still
    // known to exist. After a wait only `guard` is used, which turns null if the widget is
    // deleted.
    const QPointer<QWidget> guard = context;
    app::ProviderContainer &container = containerOf(context);
    platform::AutoLockPause &pause = pauseOf(context);
    const QString folder = co_await app::lastFolderFor(container, app::FileKind::backup);
    const std::optional<QString> path = co_await ui::chooseFileToOpen(guard, pause,
        {.title = QStringLiteral("Escolha o arquivo de backup (.fbak)"), .nameFilter = QStringLiteral("Backup (*.fbak)"),
            .directory = folder});
    // A cancelled choice leaves the remembered folder as it was.
    if (!path) {
        co_return std::nullopt;
    }
    // Remembered before the file is read, so the next dialog starts in this folder even if the
    // read throws.
    co_await app::rememberFolderOf(container, app::FileKind::backup, *path);
    co_return readBackupFile(*path);
}

// Turns a failed write into an exception that names the path, so a caller cannot go on as if the
// file were there.
void writeBackupFile(const QString &path, const QByteArray &bytes)
{
    if (!writeOwnerOnlyFile(path, bytes)) {
        throw StateError(QStringLiteral("Não foi possível gravar o arquivo ") + path + QStringLiteral("."));
    }
}

// Returns the path written, or nothing if the user cancelled. The bytes and texts are taken by
// value because they are needed after the waits.
QCoro::Task<std::optional<QString>> saveBackupFile(QWidget *context, QByteArray bytes, QString suggestedName,
    QString dialogTitle, app::FileKind kind)
{
    const QPointer<QWidget> guard = context;
    app::ProviderContainer &container = containerOf(context);
    platform::AutoLockPause &pause = pauseOf(context);
    const QString folder = co_await app::lastFolderFor(container, kind);
    const std::optional<QString> path = co_await ui::chooseFileToSave(
        guard, pause, {.title = dialogTitle, .directory = folder, .suggestedName = suggestedName});
    if (!path) {
        co_return std::nullopt;
    }
    // A failed write throws here, so the folder is remembered only once the file has been written.
    writeBackupFile(*path, bytes);
    co_await app::rememberFolderOf(container, kind, *path);
    co_return path;
}

// Returns the decrypted backup, or nothing after a cancel, a closed screen or a failure handled
// here. Exceptions of types not caught below go on to the caller.
QCoro::Task<std::optional<BackupData>> openBackupInteractive(QWidget *context)
{
    const QPointer<QWidget> guard = context;
    // Declared outside the `try` because the password loop goes on using the bytes: the file is
    // read once, however many attempts follow.
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await pickBackupFile(context);
    } catch (const VorlekError &error) {
        // The screen may have closed while the file was being chosen; there is then nowhere to
        // show the message.
        if (guard) {
            ui::showMessage(guard, QStringLiteral("Não foi possível ler o arquivo: ") + error.message());
        }
        co_return std::nullopt;
    }
    std::optional<QString> error;
    // Cancelling the file choice leaves `bytes` empty, and the loop is not entered. Otherwise each
    // turn is one attempt, and a wrong password is the only way to another turn.
    while (bytes && guard) {
        std::optional<QString> password = co_await askBackupPassword(guard, error);
        // Every attempt's password is overwritten once its attempt is over, however it ends.
        const auto wipePassword = qScopeGuard([&password] {
            if (password) {
                crypto::wipe(*password);
            }
        });
        // The screen is tested again after the dialog. The scope guard above is already in place,
        // so a password typed before the screen closed is overwritten on this way out too.
        if (!password || !guard) {
            co_return std::nullopt;
        }
        try {
            BackupData data = co_await runWithProgress(guard, QStringLiteral("Abrindo o backup…"),
                [bytes = *bytes, password = *password] { return decryptBackup(bytes, password); });
            co_return data;
        } catch (const WrongSecretException &) {
            // Control falls through to the loop's condition, which checks the screen once more
            // before the dialog opens again with this text.
            error = wrongPasswordText();
        } catch (const BackupException &unusable) {
            // Another password would not help with a file reported as unusable, so the flow ends
            // here instead of asking again.
            if (guard) {
                ui::showMessage(guard, unusable.message());
            }
            co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

}  // namespace vorlek::features
