/*
 * Two settings rows that act on the session: one changes the profile photo, the other switches the
 * system's user verification. Both start their work through runGuarded as coroutines that can
 * outlive the widget, so each copies the session pointer into a local and, before touching the
 * widget after a wait, tests a QPointer to itself. The photo row is rebuilt whenever setProfile
 * brings a different profile, while the unlock row keeps one switch and brings it back to its
 * stored flags through apply.
 */
#include "features/settings/settings_tiles.h"

#include "features/settings/settings_view_model.h"
#include "app/dialog_folders.h"
#include "app/pages/app_context.h"
#include "shared/display/image_tools.h"
#include "shared/profile/profile_avatar.h"
#include "shared/ui/file_dialogs.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "features/more/menu_rows.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr ui::Glyph addPhotoGlyph{0xe439};

}  // namespace

PhotoTile::PhotoTile(std::shared_ptr<app::SessionController> session, std::shared_ptr<platform::AutoLockPause> pause,
                     QWidget *parent)
    : QWidget(parent), _session(std::move(session)), _pause(std::move(pause))
{
    setObjectName(QStringLiteral("photoTile"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Remembered as well as applied, because setProfile replaces the row and gives the new one this
// state.
void PhotoTile::setWritable(bool writable)
{
    _writable = writable;
    if (_tile != nullptr) {
        _tile->setEnabled(writable);
    }
}

void PhotoTile::setProfile(const std::optional<ProfileInfo> &profile)
{
    // An unchanged profile keeps its row, and with it the focus. The test for an existing row lets
    // the first call through even when the profile is empty.
    if (_tile != nullptr && profile == _profile) {
        return;
    }
    _profile = profile;
    if (_tile != nullptr) {
        layout()->removeWidget(_tile);
        // deleteLater lets a handler still running on the old row finish, for instance a click
        // that led to this update. Hiding it first takes it off the screen without waiting for the
        // event loop.
        _tile->hide();
        _tile->deleteLater();
        _tile = nullptr;
    }
    setVisible(profile.has_value());
    if (!profile) {
        return;
    }
    const bool hasPhoto = profile->photo.has_value() && !profile->photo->isEmpty();
    _tile = new ui::ListTile(QStringLiteral("Foto do perfil"),
                             hasPhoto ? QStringLiteral("Toque para trocar") : QStringLiteral("Use uma foto no lugar das iniciais"));
    _tile->setObjectName(QStringLiteral("photoRow"));
    auto *avatar = new ui::ProfileAvatar(*profile, 40);
    avatar->setObjectName(QStringLiteral("photoAvatar"));
    // Clicks on the avatar must reach the row below it, which opens the file picker.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    _tile->setLeading(avatar);
    if (hasPhoto) {
        auto *remove = new ui::IconButton(ui::glyphs::close, QStringLiteral("Remover foto"));
        remove->setObjectName(QStringLiteral("removePhotoButton"));
        connect(remove, &QAbstractButton::clicked, this, [this] {
            ui::runGuarded(this, [this](ui::FlowGuard) { return removePhoto(); });
        });
        _tile->setTrailing(remove);
    } else {
        _tile->setTrailing(new GlyphMark(addPhotoGlyph));
    }
    _tile->setClickable(true);
    _tile->setEnabled(_writable);
    connect(_tile, &ui::ListTile::clicked, this, [this] { ui::runGuarded(this, [this](ui::FlowGuard) { return choose(); }); });
    layout()->addWidget(_tile);
}

// Picks a file, checks it and stores it as the profile photo. A dismissed picker ends the flow
// silently, while an image that is too large or unusable ends it with a message. The row is not
// redrawn here; that happens when setProfile is called with the changed profile.
QCoro::Task<void> PhotoTile::choose()
{
    const QPointer<PhotoTile> self(this);
    const std::shared_ptr<app::SessionController> session = _session;
    app::AppContext *context = app::contextOf(this);
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Escolha a foto do perfil");
    request.nameFilter = QStringLiteral("Imagens (*.bmp *.gif *.jpeg *.jpg *.png *.webp)");
    if (context) {
        request.directory = co_await app::lastFolderFor(context->container, app::FileKind::photo);
        if (!self) {
            co_return;
        }
    }
    const std::optional<QString> path = co_await ui::chooseFileToOpen(QPointer<QWidget>(this), *_pause, std::move(request));
    if (!path || !self) {
        co_return;
    }
    if (context) {
        // The folder is remembered before the image is examined, so a rejected file still makes
        // its folder the starting point next time.
        co_await app::rememberFolderOf(context->container, app::FileKind::photo, *path);
        if (!self) {
            co_return;
        }
    }
    const ui::PhotoChoice choice = co_await ui::photoFromFile(*path);
    if (!self) {
        co_return;
    }
    switch (choice.outcome) {
    case ui::PhotoChoice::Outcome::tooLarge:
        ui::showMessage(self, QStringLiteral("Essa imagem tem mais de 20 MB. Escolha uma menor."));
        co_return;
    case ui::PhotoChoice::Outcome::unusable:
        ui::showMessage(self, QStringLiteral("Não foi possível abrir essa imagem. Tente outra (JPG ou PNG)."));
        co_return;
    case ui::PhotoChoice::Outcome::photo:
        break;
    }
    // Called through the local pointer, which keeps the session alive even if the row is destroyed
    // during the write; only the message depends on the row.
    co_await session->setProfilePhoto(choice.base64);
    if (self) {
        ui::showMessage(self, QStringLiteral("Foto do perfil atualizada."));
    }
}

// An empty photo clears the stored one. Nothing of the widget is used after the wait, so no
// QPointer is needed.
QCoro::Task<void> PhotoTile::removePhoto()
{
    const std::shared_ptr<app::SessionController> session = _session;
    co_await session->setProfilePhoto(std::nullopt);
}

DeviceUnlockTile::DeviceUnlockTile(std::shared_ptr<app::SessionController> session, QWidget *parent)
    : QWidget(parent), _session(std::move(session))
{
    setObjectName(QStringLiteral("deviceUnlockTile"));
    const SystemTexts texts = systemTexts();
    _switch = new ui::SwitchTile(texts.deviceUnlockTitle, texts.deviceUnlockSubtitle);
    _switch->setObjectName(QStringLiteral("deviceUnlockSwitch"));
    _switch->setLeadingGlyph(ui::glyphs::fingerprint);
    connect(_switch, &ui::SwitchTile::toggled, this, [this](bool on) {
        ui::runGuarded(this, [this, on](ui::FlowGuard) { return flip(on); });
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_switch);
    // Nothing at all until the system is known to offer the verification.
    _switch->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void DeviceUnlockTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again. The flag is set before the load
    // starts, so a second show during the first wait does not start another load.
    if (!_loadStarted) {
        _loadStarted = true;
        ui::runGuarded(this, [this](ui::FlowGuard) { return load(); });
    }
}

QCoro::Task<void> DeviceUnlockTile::load()
{
    const QPointer<DeviceUnlockTile> self(this);
    const std::shared_ptr<app::SessionController> session = _session;
    const bool supported = co_await session->deviceUnlockSupported();
    bool enabled = false;
    // The stored flag is asked for only where verification exists; otherwise the switch stays off
    // and hidden.
    if (supported) {
        enabled = co_await session->deviceUnlockEnabled();
    }
    if (self) {
        self->_supported = supported;
        self->_enabled = enabled;
        self->apply();
    }
}

// The switch has already moved when this runs, so every outcome ends in apply. Only a stored
// change updates _enabled; after a refusal or an exception, apply moves the switch back to the
// previous value.
QCoro::Task<void> DeviceUnlockTile::flip(bool on)
{
    const QPointer<DeviceUnlockTile> self(this);
    const std::shared_ptr<app::SessionController> session = _session;
    bool stored = false;
    try {
        stored = co_await session->setDeviceUnlock(on);
    } catch (...) {
        if (self) {
            self->apply();
        }
        // Passed on to the runGuarded call that started the flow, once the switch is back in
        // place.
        throw;
    }
    if (!self) {
        co_return;
    }
    if (stored) {
        self->_enabled = on;
    } else {
        ui::showMessage(self, systemTexts().deviceUnlockRefused);
    }
    self->apply();
}

void DeviceUnlockTile::apply()
{
    // Comparing the optional with true hides the switch both while the answer is unknown and when
    // it is no. Only the inner switch is hidden: the outer widget has to be shown for showEvent to
    // start the load.
    _switch->setVisible(_supported == true);
    _switch->setChecked(_enabled);
}

}  // namespace vorlek::features
