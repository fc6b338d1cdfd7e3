#pragma once

#include "app/session/session_controller.h"
#include "core/clock.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/dialog_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace vorlek::ui {
class Button;
}  // namespace vorlek::ui

namespace vorlek::features {

// How often a running wait looks at the clock; the time left always comes from the clock.
struct PinDialogTimings {
    std::chrono::milliseconds countdownTick = std::chrono::seconds(1);
};

// A PIN pad in a dialog under the profile's failed-PIN waits: while one runs the pad takes no
// digits and its message line counts the wait down. Subclasses say what a completed PIN does.
class PinDialog : public ui::DialogFrame {
    Q_OBJECT

public:
    PinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
              PinDialogTimings timings, QWidget *parent = nullptr);

    ui::PinPad *pinPad() const { return _pad; }
    const std::optional<QString> &errorText() const { return _error; }
    std::chrono::microseconds wait() const { return _wait; }
    ui::Button *cancelButton() const { return _cancel; }

signals:
    void cancelled();

protected:
    const std::shared_ptr<app::SessionController> &sessionPointer() const { return _session; }
    // A new, empty pad in place of the old one.
    void replacePad();
    void setError(std::optional<QString> error);
    // Checks the PIN against the profile's counter; true when it is right. A wrong PIN shows
    // `wrongPinText`, or the wait it started; a running wait shows itself.
    QCoro::Task<bool> checkCurrentPin(QString pin, QString wrongPinText);
    virtual QCoro::Task<void> onPin(QString pin) = 0;

private:
    QCoro::Task<void> readWait();
    void startCountdown(std::chrono::microseconds wait);
    void onCountdownTick();
    void updatePad();

    std::shared_ptr<app::SessionController> _session;
    std::shared_ptr<const Clock> _clock;
    QPointer<ui::PinPad> _pad;
    ui::Button *_cancel;
    std::optional<QString> _error;
    std::chrono::microseconds _wait{0};
    DateTime _waitEnd;
    QTimer _countdown;
};

// "Confirme com o PIN": answers true after the right PIN.
class VerifyPinDialog final : public PinDialog {
    Q_OBJECT

public:
    VerifyPinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
                    PinDialogTimings timings = {}, QWidget *parent = nullptr);

signals:
    void verified();

protected:
    QCoro::Task<void> onPin(QString pin) override;
};

// The current PIN, a new one, and the new one again; then the stored PIN changes.
class ChangePinDialog final : public PinDialog {
    Q_OBJECT

public:
    ChangePinDialog(std::shared_ptr<app::SessionController> session, std::shared_ptr<const Clock> clock,
                    PinDialogTimings timings = {}, QWidget *parent = nullptr);
    ~ChangePinDialog() override;

    int step() const { return _step; }

signals:
    void changed();

protected:
    QCoro::Task<void> onPin(QString pin) override;

private:
    void goToStep(int step);
    void dropNewPin();

    int _step = 0;
    std::optional<QString> _newPin;
};

// Shows the PIN confirmation: true after the right PIN, false on "Cancelar", none when the
// dialog was dismissed.
QCoro::Task<std::optional<bool>> confirmWithPin(QWidget *context, PinDialogTimings timings = {});
// Shows the change-PIN dialog; "PIN alterado." once the new PIN is stored.
QCoro::Task<void> changePinInteractive(QWidget *context, PinDialogTimings timings = {});

}  // namespace vorlek::features
