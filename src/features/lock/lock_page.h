#pragma once

#include "core/clock.h"
#include "features/lock/lock_session.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/guarded_flow.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace vorlek::ui {
class Button;
}  // namespace vorlek::ui

namespace vorlek::features {

// How often the lockout countdown looks at the clock; the time left always comes from the clock.
struct LockTimings {
    std::chrono::milliseconds countdownTick = std::chrono::seconds(1);
};

// The screen of "/lock": the selected profile, its PIN pad, the lockout countdown, the system's
// user verification where the profile has it on, the other profiles, a new profile and the forgotten-PIN road.
// A successful unlock needs nothing of the page: the session leaves the locked state.
class LockPage : public QWidget {
    Q_OBJECT

public:
    LockPage(LockSession &session, std::shared_ptr<const Clock> clock, LockTimings timings = {},
             QWidget *parent = nullptr);
    ~LockPage() override;

    std::chrono::microseconds wait() const { return _wait; }
    const std::optional<QString> &errorText() const { return _error; }
    ui::PinPad *pinPad() const { return _pad; }

protected:
    // Digits and Backspace that the focused control let pass (a profile chip, a button clicked
    // last) go to the pad: on this screen typing always means the PIN.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void rebuildHeading(const LockProfiles &profiles);
    void rebuildChips(const LockProfiles &profiles);
    void replacePad(const std::optional<QString> &profileId);
    void showOtherProfile();
    void updatePad();
    void updateDeviceButton();

    void startCountdown(std::chrono::microseconds duration);
    void onCountdownTick();
    void select(QString profileId);
    void startRefreshWait();
    void startDeviceUnlock();
    void endDeviceUnlock(std::optional<QString> refusal);

    // The page's flows: each checks its guard, whose owner is `page`, after every await.
    static QCoro::Task<void> refreshWait(ui::FlowGuard guard, LockPage *page);
    static QCoro::Task<void> submit(ui::FlowGuard guard, LockPage *page, QString pin);
    static QCoro::Task<void> unlockWithDevice(ui::FlowGuard guard, LockPage *page);
    static QCoro::Task<void> forgotPin(ui::FlowGuard guard, LockPage *page, QString profileName);

    LockSession &_session;
    std::shared_ptr<const Clock> _clock;
    std::optional<QString> _error;
    std::chrono::microseconds _wait{0};
    QTimer _countdown;
    DateTime _countdownEnd;
    bool _deviceEnabled = false;
    bool _deviceBusy = false;
    bool _forwardingKey = false;

    QWidget *_heading;
    QWidget *_chips;
    QVBoxLayout *_padSlot;
    QPointer<ui::PinPad> _pad;
    std::optional<QString> _padProfileId;
    ui::Button *_deviceButton;
};

}  // namespace vorlek::features
