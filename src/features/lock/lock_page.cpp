/*
 * Builds the lock screen once, then keeps it in step with the LockSession. Each changed signal
 * runs rebuild, which makes the heading and chips anew but swaps the PIN pad only when the
 * selected id differs. PIN checks, device unlock and the forgotten-PIN dialog run as guarded
 * coroutines that await the session and then write back to the page. They meet in shared state:
 * _error, _wait and the device flags. Changing these shows nothing by itself; updatePad and
 * updateDeviceButton carry them to the widgets and must follow each change.
 */
#include "features/lock/lock_page.h"

#include "features/lock/forgot_pin_dialog.h"
#include "features/lock/lock_texts.h"
#include "features/lock/profile_chip.h"
#include "features/system_texts.h"
#include "shared/icons/glyph.h"
#include "core/errors.h"
#include "shared/display/content_width.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/button.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/label.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int columnMaximumWidth = 460;

using std::chrono::microseconds;

// The lock icon shown while no profile is selected, in the theme's primary colour.
class LockIcon : public QWidget {
public:
    LockIcon() { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ui::paintGlyph(painter, QRectF(rect()), ui::glyphs::lockOutline, ui::themeOf(this).colors.primary, 48);
    }
};

void clearLayout(QLayout *layout)
{
    // takeAt hands the item over, so it is deleted here, while its widget still belongs to the
    // parent widget and needs a deletion of its own. Spacings have no widget, so for them only the
    // item goes.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Later, not now: the change may come from a click of this very widget.
            widget->hide();
            // Until the event loop runs the deletion, the old widget remains a child of its
            // parent; being hidden, it is not painted beside its replacement.
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

LockPage::LockPage(LockSession &session, std::shared_ptr<const Clock> clock, LockTimings timings, QWidget *parent)
    : QWidget(parent),
      _session(session),
      _clock(std::move(clock)),
      _heading(new QWidget),
      _chips(new QWidget),
      _padSlot(new QVBoxLayout),
      _deviceButton(new ui::Button(systemTexts().deviceUnlockButton, ui::Button::Variant::tonal))
{
    setObjectName(QStringLiteral("lockPage"));
    _countdown.setInterval(timings.countdownTick);
    connect(&_countdown, &QTimer::timeout, this, &LockPage::onCountdownTick);

    auto *headingLayout = new QVBoxLayout(_heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(0);
    auto *chipsLayout = new ui::FlowLayout(_chips, 8, 8);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    _chips->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    _padSlot->setContentsMargins(0, 0, 0, 0);

    _deviceButton->setObjectName(QStringLiteral("deviceUnlockButton"));
    _deviceButton->setGlyph(ui::glyphs::fingerprint);
    // Stays hidden until refreshWait learns that the selected profile has device unlock on.
    _deviceButton->hide();
    connect(_deviceButton, &QAbstractButton::clicked, this, &LockPage::startDeviceUnlock);

    auto *forgot = new ui::Button(QStringLiteral("Esqueci meu PIN"), ui::Button::Variant::text);
    forgot->setObjectName(QStringLiteral("forgotPinButton"));
    connect(forgot, &QAbstractButton::clicked, this, [this] {
        // Read at the click, so the dialog names the profile selected at that moment. Without a
        // selection the name is empty.
        const auto selected = _session.profiles().selected();
        ui::runGuarded(this, [page = this, name = selected ? selected->name : QString()](ui::FlowGuard guard) {
            return forgotPin(guard, page, name);
        });
    });
    auto *newProfile = new ui::Button(QStringLiteral("Novo perfil"), ui::Button::Variant::text);
    newProfile->setObjectName(QStringLiteral("newProfileButton"));
    newProfile->setGlyph(ui::glyphs::personAdd);
    connect(newProfile, &QAbstractButton::clicked, this, [this] {
        // This flow holds the session rather than the page and leaves the guard unused, as it
        // touches no page member after the await.
        ui::runGuarded(this, [session = &_session](ui::FlowGuard) { return session->startNewProfile(); });
    });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    actions->addWidget(forgot);
    actions->addWidget(newProfile);
    actions->addStretch();

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 24, 24, 16);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(_heading);
    columnLayout->addSpacing(16);
    columnLayout->addWidget(_chips, 0, Qt::AlignHCenter);
    columnLayout->addLayout(_padSlot);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(_deviceButton, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(8);
    columnLayout->addLayout(actions);

    auto *content = new QWidget;
    auto *centring = new QVBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    // The stretches above and below share the spare height and so centre the column. In a low
    // window they shrink to nothing and the scroll area takes over.
    centring->addStretch();
    // The width cap answers heights for its own width, so wrapped texts get the room they need.
    centring->addWidget(new ui::ContentWidth(column, columnMaximumWidth));
    centring->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls; the area itself is no stop of the Tab key.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the content follow the viewport's size; the centring stretches and the width cap have
    // room to work with only because of this.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    connect(&_session, &LockSession::changed, this, &LockPage::rebuild);
    // Makes the first pad. As no pad existed before, rebuild skips showOtherProfile, and the
    // lockout wait and the device setting must be asked for separately afterwards.
    rebuild();
    startRefreshWait();
}

LockPage::~LockPage() = default;

void LockPage::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Compares characters, so only '0' to '9' count: "7" passes, while a letter, an empty text or
    // a digit of another script goes to the base class.
    const bool digit = text.size() == 1 && text.front() >= u'0' && text.front() <= u'9';
    // A key the pad itself let pass comes back up here; it must not go round again.
    if (_pad == nullptr || _forwardingKey || (!digit && event->key() != Qt::Key_Backspace)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Set before sendEvent, which runs the pad's handler within the call, and put back on return
    // so that the next key is forwarded again.
    const QScopedValueRollback forwarding(_forwardingKey, true);
    // With the focus moved, the keys that follow reach the pad directly instead of passing through
    // the page.
    _pad->setFocus(Qt::OtherFocusReason);
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(), event->count());
    QCoreApplication::sendEvent(_pad, &forwarded);
    event->accept();
}

void LockPage::rebuild()
{
    const LockProfiles profiles = _session.profiles();
    rebuildHeading(profiles);
    rebuildChips(profiles);
    // The test for a missing pad matters on the first run without a selection: both ids are then
    // empty and compare equal, and no pad would be made. For an unchanged id the pad stays, so a
    // session change does not take it away while a PIN is being typed.
    if (!_pad || profiles.selectedId != _padProfileId) {
        const bool shownBefore = _pad != nullptr;
        replacePad(profiles.selectedId);
        if (shownBefore) {
            showOtherProfile();
        }
    }
    updatePad();
}

// Whatever changed the selection (a chip, a switch from an open profile, a wipe), the page
// shows nothing of the previous profile: its message, wait and device-unlock button go, and
// the new profile's own are read.
void LockPage::showOtherProfile()
{
    // Only the state is reset here; the pad gets it from the updatePad call that ends rebuild. The
    // refresh comes last, so its answers land on the emptied state.
    _error.reset();
    _countdown.stop();
    _wait = microseconds::zero();
    _deviceEnabled = false;
    updateDeviceButton();
    startRefreshWait();
}

void LockPage::rebuildHeading(const LockProfiles &profiles)
{
    // The cast relies on the constructor having given _heading a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(_heading->layout());
    clearLayout(layout);
    // Empty both without a selection and when the selected id is not in the list; either way the
    // lock icon and the fixed title take the place of avatar and name.
    const std::optional<ui::ProfileFace> selected = profiles.selected();
    if (selected) {
        auto *avatar = new ui::ProfileAvatar(*selected, 64);
        avatar->setObjectName(QStringLiteral("profileAvatar"));
        layout->addWidget(avatar, 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(new LockIcon, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(12);
    auto *name = new ui::Label(selected ? selected->name : QStringLiteral("Vorlek"), &ui::TextTheme::headlineSmall);
    name->setObjectName(QStringLiteral("profileName"));
    name->setFontRole(&ui::TextTheme::headlineSmall, 700);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    layout->addWidget(name);
    layout->addSpacing(6);
    auto *hint = new ui::Label(QStringLiteral("Digite o PIN deste perfil"), &ui::TextTheme::bodyMedium,
                               &ui::ColorScheme::onSurfaceVariant);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
}

void LockPage::rebuildChips(const LockProfiles &profiles)
{
    clearLayout(_chips->layout());
    // With one profile there is nothing to choose, so the row is hidden and, as a hidden widget,
    // takes no room in the column.
    const bool several = profiles.profiles.size() >= 2;
    _chips->setVisible(several);
    if (!several) {
        return;
    }
    for (const ui::ProfileFace &face : profiles.profiles) {
        auto *chip = new ProfileChip(face);
        chip->setChecked(face.id == profiles.selectedId);
        // The id is copied because the face belongs to a list that ends with this rebuild.
        // Clicking the chip of the selected profile does nothing, so its pad and message stay.
        connect(chip, &QAbstractButton::clicked, this, [this, id = face.id] {
            if (_session.profiles().selectedId != id) {
                select(id);
            }
        });
        _chips->layout()->addWidget(chip);
    }
    _chips->layout()->setContentsMargins(0, 0, 0, 16);
}

void LockPage::replacePad(const std::optional<QString> &profileId)
{
    clearLayout(_padSlot);
    // The pad waits for the check before it clears, so the flow is awaited rather than detached.
    auto *pad = new ui::PinPad([this](QString pin) {
        return ui::awaitGuarded(
            this, [page = this, pin = std::move(pin)](ui::FlowGuard guard) { return submit(guard, page, pin); },
            [this](const QString &text) { ui::showMessage(this, text); });
    });
    _padSlot->addWidget(pad);
    _pad = pad;
    _padProfileId = profileId;
    // The page is not yet visible while it is being constructed, so the focus moves only when a
    // pad is replaced on screen.
    if (isVisible()) {
        pad->setFocus();
    }
}

void LockPage::updatePad()
{
    if (!_pad) {
        return;
    }
    // A running wait wins over _error: input is off and the countdown text shows. _error is kept
    // meanwhile and would show once _wait is zero, which is why onCountdownTick clears it at the
    // end.
    const bool waiting = _wait > microseconds::zero();
    _pad->setInputEnabled(!waiting);
    _pad->setError(waiting ? std::optional(waitMessage(_wait)) : _error);
}

void LockPage::updateDeviceButton()
{
    // While an unlock runs the button is disabled but stays visible, so the column does not jump.
    _deviceButton->setVisible(_deviceEnabled);
    _deviceButton->setEnabled(!_deviceBusy);
}

void LockPage::startRefreshWait()
{
    ui::runGuarded(this, [page = this](ui::FlowGuard guard) { return refreshWait(guard, page); });
}

QCoro::Task<void> LockPage::refreshWait(ui::FlowGuard guard, LockPage *page)
{
    // The session adapter goes with the page, so each answer is checked against the page first.
    LockSession &session = page->_session;
    // Noted before the first await, since the selection can change while either answer is under
    // way.
    const std::optional<QString> asked = session.profiles().selectedId;
    const microseconds remaining = co_await session.remainingWait();
    guard.check();
    const bool deviceEnabled = co_await session.deviceUnlockEnabled();
    guard.check();
    // An answer about a profile no longer shown must not replace that profile's own.
    if (session.profiles().selectedId != asked) {
        co_return;
    }
    page->_deviceEnabled = deviceEnabled;
    page->updateDeviceButton();
    page->startCountdown(remaining);
}

void LockPage::startCountdown(microseconds duration)
{
    // Stopped first, so a zero duration also ends a countdown that was still running. A negative
    // duration counts as zero.
    _countdown.stop();
    _wait = std::max(duration, microseconds::zero());
    if (_wait > microseconds::zero()) {
        // The end is stored as a point in time, so late or lost ticks do not stretch the wait.
        // With 30 s to wait, a tick that comes 4 s later finds 26 s left.
        _countdownEnd = _clock->nowUtc().addMicroseconds(_wait.count());
        _countdown.start();
    }
    updatePad();
}

void LockPage::onCountdownTick()
{
    const microseconds left{_countdownEnd.microsecondsSinceEpoch() - _clock->nowUtc().microsecondsSinceEpoch()};
    _wait = std::max(left, microseconds::zero());
    // A tick after the end gives a negative rest, which is shown as zero. Dropping _error here
    // keeps the wrong-PIN text from before the wait from coming back when input opens again.
    if (left <= microseconds::zero()) {
        _countdown.stop();
        _error.reset();
    }
    updatePad();
}

QCoro::Task<void> LockPage::submit(ui::FlowGuard guard, LockPage *page, QString pin)
{
    LockSession &session = page->_session;
    const std::optional<QString> asked = session.profiles().selectedId;
    // Starts out as PinAccepted, the first alternative, and keeps that value when unlock throws.
    // The failure must therefore be handled before the outcome is looked at.
    PinOutcome outcome;
    std::optional<QString> failure;
    try {
        outcome = co_await session.unlock(std::move(pin));
    } catch (const VorlekError &) {
        failure = ui::userMessage(std::current_exception());
    } catch (const std::exception &) {
        failure = QStringLiteral("Não foi possível abrir este perfil.");
    }
    guard.check();
    if (session.profiles().selectedId != asked) {
        co_return;
    }
    // The profile could not be opened for another reason than the PIN (its file is gone, the
    // system's password store refused): say so, or the user would retry in silence.
    if (failure) {
        page->_error = failure;
        page->updatePad();
        co_return;
    }
    // PinAccepted matches neither branch and changes nothing here.
    if (const auto *mustWait = std::get_if<PinMustWait>(&outcome)) {
        page->startCountdown(mustWait->wait);
    } else if (const auto *refused = std::get_if<PinRefused>(&outcome)) {
        // Set before startCountdown, whose updatePad shows it. After 3 failures without a wait the
        // pad reads "Restam 2 tentativas" within the message; if the refusal brings a wait, the
        // countdown text shows instead.
        page->_error = wrongPinMessage(refused->failures);
        page->startCountdown(refused->wait);
    }
}

void LockPage::select(QString profileId)
{
    _session.selectProfile(profileId);
}

void LockPage::startDeviceUnlock()
{
    if (_deviceBusy) {
        return;
    }
    // Set before the flow starts, so a second click returns above instead of asking the device
    // twice. endDeviceUnlock lifts it after success, refusal and error alike.
    _deviceBusy = true;
    updateDeviceButton();
    ui::runGuarded(this, [page = this](ui::FlowGuard guard) { return unlockWithDevice(guard, page); });
}

void LockPage::endDeviceUnlock(std::optional<QString> refusal)
{
    if (refusal) {
        _error = std::move(refusal);
    }
    _deviceBusy = false;
    updateDeviceButton();
    updatePad();
}

QCoro::Task<void> LockPage::unlockWithDevice(ui::FlowGuard guard, LockPage *page)
{
    LockSession &session = page->_session;
    bool opened = false;
    try {
        opened = co_await session.unlockWithDevice();
    } catch (...) {
        // The button comes back either way; the error itself is told by the flow.
        if (guard.alive()) {
            page->endDeviceUnlock(std::nullopt);
        }
        throw;
    }
    guard.check();
    page->endDeviceUnlock(opened ? std::nullopt : std::optional(systemTexts().deviceUnlockNotConfirmed));
}

QCoro::Task<void> LockPage::forgotPin(ui::FlowGuard guard, LockPage *page, QString profileName)
{
    LockSession &session = page->_session;
    // Noted before the dialog opens, because the session can change its selection while the
    // question is on screen.
    const std::optional<QString> asked = session.profiles().selectedId;
    const bool erase = co_await askToEraseForgottenProfile(page, std::move(profileName));
    guard.check();
    // Erase only the profile the user was warned about, and only from the lock screen.
    if (!erase || session.profiles().selectedId != asked) {
        co_return;
    }
    page->_error.reset();
    page->updatePad();
    co_await session.wipeSelectedProfile();
    guard.check();
    // Reads the wait and the device setting again, now for whichever profile is selected after the
    // wipe.
    co_await refreshWait(guard, page);
}

}  // namespace vorlek::features
