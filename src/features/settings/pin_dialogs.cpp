/*
 * Asks for a PIN in a modal overlay, to confirm an action or to replace the PIN. The pad passes
 * each entry to the subclass's onPin, which uses checkCurrentPin to have the session verify the
 * current one. The pad, the error and the remaining wait are shared state that updatePad brings
 * together on screen. The two functions at the end build a dialog, connect its signals, open the
 * overlay and suspend until it finishes. Dialogs can disappear during any suspension, so code
 * after one goes through a QPointer.
 */
#include "features/settings/pin_dialogs.h"

#include "app/pages/app_context.h"
#include "app/providers/run_providers.h"
#include "core/crypto/secret_bytes.h"
#include "features/lock/lock_texts.h"
#include "features/settings/settings_view_model.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/snack_bar.h"

#include <QVBoxLayout>

namespace vorlek::features {

namespace {

using std::chrono::microseconds;

constexpr int padWidth = 320;
constexpr QSize pinDialogMaximum{400, 720};

}  // namespace

PinDialog::PinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
                     PinDialogTimings timings, QWidget *parent)
    : ui::DialogFrame({}, parent),
      _session(std::move(session)),
      _clock(std::move(clock)),
      _cancel(new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text))
{
    _countdown.setInterval(timings.countdownTick);
    connect(&_countdown, &QTimer::timeout, this, &PinDialog::onCountdownTick);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(_cancel, &QAbstractButton::clicked, this, &PinDialog::cancelled);
    addAction(_cancel);
    replacePad();
    // A wait begun on the lock screen or in an earlier dialog still holds here.
    ui::runGuarded(this, [this](ui::FlowGuard) { return readWait(); }, [this](const QString &text) { setError(text); });
}

// Starts an empty pad, both for the first entry and for each change of step.
void PinDialog::replacePad()
{
    if (_pad) {
        // Later, not now: the old pad may be the one whose PIN is being handled.
        _pad->hide();
        _pad->deleteLater();
    }
    // The call to onPin is virtual and happens when a PIN is entered, by which time the subclass
    // is fully constructed.
    auto *pad = new ui::PinPad([this](QString pin) { return onPin(std::move(pin)); });
    pad->setObjectName(QStringLiteral("pinPad"));
    pad->setMaximumWidth(padWidth);
    pad->setMinimumWidth(padWidth - 20);
    body()->addWidget(pad, 0, Qt::AlignHCenter);
    _pad = pad;
    // The new pad knows nothing of the current error or wait, so both are carried over to it.
    updatePad();
    // False while the constructor runs. Later the new pad has to take over the focus, or typing
    // would stop reaching the dialog.
    if (isVisible()) {
        pad->setFocus();
    }
}

// During a wait the text is stored but stays behind the wait message.
void PinDialog::setError(std::optional<QString> error)
{
    _error = std::move(error);
    updatePad();
}

// True means the PIN was verified and the dialog still exists. A wrong PIN, a wait, a failed check
// and a destroyed dialog all give false, with the reason shown on the pad where there still is
// one.
QCoro::Task<bool> PinDialog::checkCurrentPin(QString pin, QString wrongPinText)
{
    // The frame holds its own references because the dialog may be destroyed while the PIN is
    // verified. Until self has been checked, no member may be touched after the await.
    const QPointer<PinDialog> self(this);
    const std::shared_ptr<app::SessionController> session = _session;
    const std::shared_ptr<const Clock> clock = _clock;
    app::UnlockResult result;
    std::optional<QString> failure;
    try {
        result = co_await session->verifyPin(std::move(pin));
    } catch (...) {
        // The PIN could not be checked at all (the system's password store refused): say so.
        failure = ui::userMessage(std::current_exception());
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        self->setError(std::move(failure));
        co_return false;
    }
    if (std::holds_alternative<app::UnlockSuccess>(result)) {
        self->setError(std::nullopt);
        co_return true;
    }
    if (const auto *wrong = std::get_if<app::UnlockWrongPin>(&result)) {
        // Set directly, as startCountdown ends in updatePad: the text shows at once when no wait
        // remains, otherwise the wait message takes its place.
        self->_error = std::move(wrongPinText);
        self->startCountdown(wrong->attempts.remaining(clock->nowUtc()));
    } else if (const auto *mustWait = std::get_if<app::UnlockMustWait>(&result)) {
        self->startCountdown(mustWait->wait);
    }
    co_return false;
}

QCoro::Task<void> PinDialog::readWait()
{
    const QPointer<PinDialog> self(this);
    const std::shared_ptr<app::SessionController> session = _session;
    const std::shared_ptr<const Clock> clock = _clock;
    const PinAttempts attempts = co_await session->readAttempts();
    if (self) {
        self->startCountdown(attempts.remaining(clock->nowUtc()));
    }
}

// A new wait replaces the running one, and zero or less ends it and unlocks the pad.
void PinDialog::startCountdown(microseconds wait)
{
    _countdown.stop();
    _wait = std::max(wait, microseconds::zero());
    if (_wait > microseconds::zero()) {
        // The end is kept as a moment, so late ticks do not lengthen the wait: in a wait of 30 s,
        // a tick arriving after 2.5 s leaves 27.5 s.
        _waitEnd = _clock->nowUtc().addMicroseconds(_wait.count());
        _countdown.start();
    }
    updatePad();
}

void PinDialog::onCountdownTick()
{
    const microseconds left{_waitEnd.microsecondsSinceEpoch() - _clock->nowUtc().microsecondsSinceEpoch()};
    _wait = std::max(left, microseconds::zero());
    if (_wait == microseconds::zero()) {
        _countdown.stop();
        // Without this the error from before the wait would reappear once the wait message goes.
        _error.reset();
    }
    updatePad();
}

void PinDialog::updatePad()
{
    if (!_pad) {
        return;
    }
    const bool waiting = _wait > microseconds::zero();
    _pad->setInputEnabled(!waiting);
    // A wait takes precedence over an error.
    _pad->setError(waiting ? std::optional(waitMessage(_wait)) : _error);
}

VerifyPinDialog::VerifyPinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
                                 PinDialogTimings timings, QWidget *parent)
    : PinDialog(std::move(session), std::move(clock), timings, parent)
{
    setObjectName(QStringLiteral("verifyPinDialog"));
    setTitle(QStringLiteral("Confirme com o PIN"));
}

QCoro::Task<void> VerifyPinDialog::onPin(QString pin)
{
    const QPointer<VerifyPinDialog> self(this);
    const bool correct = co_await checkCurrentPin(std::move(pin), QStringLiteral("PIN incorreto."));
    if (self && correct) {
        // Emitted last, since a receiver may close the dialog in response.
        emit self->verified();
    }
}

ChangePinDialog::ChangePinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
                                 PinDialogTimings timings, QWidget *parent)
    : PinDialog(std::move(session), std::move(clock), timings, parent)
{
    setObjectName(QStringLiteral("changePinDialog"));
    setTitle(changePinTitle(0));
}

ChangePinDialog::~ChangePinDialog()
{
    // Covers a dialog closed between choosing the new PIN and confirming it.
    dropNewPin();
}

void ChangePinDialog::dropNewPin()
{
    if (_newPin) {
        // Resetting alone would release the characters without overwriting them.
        crypto::wipe(*_newPin);
        _newPin.reset();
    }
}

// Step 0 asks for the current PIN, 1 for the new one and 2 for its repetition.
void ChangePinDialog::goToStep(int step)
{
    _step = step;
    setTitle(changePinTitle(step));
    replacePad();
}

// Each entry is handled by the step it was typed in. The new PIN is held in _newPin from step 1
// until the change succeeds, the repetition differs or the dialog is destroyed.
QCoro::Task<void> ChangePinDialog::onPin(QString pin)
{
    const QPointer<ChangePinDialog> self(this);
    if (_step == 0) {
        const bool correct = co_await checkCurrentPin(std::move(pin), QStringLiteral("PIN atual incorreto."));
        if (self && correct) {
            self->goToStep(1);
        }
        co_return;
    }
    if (_step == 1) {
        // A refused PIN is wiped and the dialog stays on step 1 with the reason shown.
        if (auto problem = newPinProblem(pin)) {
            setError(std::move(problem));
            crypto::wipe(pin);
            co_return;
        }
        _newPin = std::move(pin);
        // Cleared before the step changes, because the next pad takes over whatever error is set.
        setError(std::nullopt);
        goToStep(2);
        co_return;
    }
    // An empty _newPin differs from every string, so it would lead back to step 1 as well.
    if (pin != _newPin) {
        dropNewPin();
        crypto::wipe(pin);
        // Set before goToStep, so that the pad created there shows it.
        setError(QStringLiteral("Os PINs não conferem. Digite o novo PIN de novo."));
        goToStep(1);
        co_return;
    }
    crypto::wipe(pin);
    const std::shared_ptr<app::SessionController> session = sessionPointer();
    try {
        co_await session->changePin(*_newPin);
    } catch (...) {
        // The old PIN stays valid; the confirmation is asked again on an empty pad.
        if (self) {
            self->replacePad();
        }
        co_return;
    }
    if (self) {
        // Wiped before the signal, whose receiver may close the dialog.
        self->dropNewPin();
        emit self->changed();
    }
}

namespace {

struct DialogServices {
    std::shared_ptr<app::SessionController> session;
    std::shared_ptr<const Clock> clock;
};

// Throws when the widget belongs to no application context, before a dialog is created.
DialogServices servicesOf(QWidget *context)
{
    app::AppContext *app = app::contextOf(context);
    if (app == nullptr) {
        throw std::logic_error("a PIN dialog was opened outside the application's pages");
    }
    return {app->container.read(app::sessionProvider), app->container.read(app::clockProvider)};
}

// The overlay is opened by the caller once it has connected its answers, so that they are
// recorded before the overlay's waiter resumes.
ui::ModalOverlay *pinOverlay(QWidget *context, PinDialog *dialog)
{
    return new ui::DialogOverlay(ui::overlayHost(context), dialog, pinDialogMaximum);
}

}  // namespace

// True after a verified PIN, false after Cancelar, and empty when the overlay ends without either
// signal.
QCoro::Task<std::optional<bool>> confirmWithPin(QWidget *context, PinDialogTimings timings)
{
    const DialogServices services = servicesOf(context);
    auto *dialog = new VerifyPinDialog(services.session, services.clock, timings);
    // Shared by this frame and the connections, so neither depends on the other's lifetime.
    auto answer = std::make_shared<std::optional<bool>>();
    const QPointer<ui::ModalOverlay> overlay = pinOverlay(context, dialog);
    QObject::connect(dialog, &PinDialog::cancelled, overlay, [overlay, answer] {
        *answer = false;
        overlay->finish(false);
    });
    QObject::connect(dialog, &VerifyPinDialog::verified, overlay, [overlay, answer] {
        *answer = true;
        overlay->finish(true);
    });
    overlay->open();
    co_await ui::untilFinished(overlay);
    co_return *answer;
}

QCoro::Task<void> changePinInteractive(QWidget *context, PinDialogTimings timings)
{
    const DialogServices services = servicesOf(context);
    // The page may be destroyed while the dialog is open; the PIN is then changed without a
    // message.
    const QPointer<QWidget> page(context);
    auto *dialog = new ChangePinDialog(services.session, services.clock, timings);
    const QPointer<ui::ModalOverlay> overlay = pinOverlay(context, dialog);
    auto changed = std::make_shared<bool>(false);
    // The overlay is the context object, so Qt drops the connection when it is destroyed.
    QObject::connect(dialog, &PinDialog::cancelled, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(dialog, &ChangePinDialog::changed, overlay, [overlay, changed] {
        *changed = true;
        overlay->finish(true);
    });
    overlay->open();
    co_await ui::untilFinished(overlay);
    if (*changed && page) {
        ui::showMessage(page, QStringLiteral("PIN alterado."));
    }
}

}  // namespace vorlek::features
