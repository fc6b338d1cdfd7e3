/*
 * Builds the settings page as a column of titled cards and keeps its controls in step with the
 * stored preferences. The constructor makes the rows once; refresh() rereads the providers and
 * sets those rows again, for instance when a watched provider schedules a render or a write is
 * refused. Preference controls send their changes through write(), which checks isWritable() and
 * runs a coroutine under a flow guard. Flows with dialogs, such as deleting a profile, are free
 * coroutines that hold the page by QPointer and the session by shared pointer.
 */
#include "features/settings/settings_page.h"

#include "shared/ui/detached_task.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "app/session/session_controller.h"
#include "build_config.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "features/more/menu_rows.h"
#include "features/settings/pin_dialogs.h"
#include "features/settings/settings_tiles.h"
#include "features/settings/settings_view_model.h"
#include "shared/display/pickers.h"
#include "shared/display/section_header.h"
#include "shared/profile/profile_switcher.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/dialog_frame.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_field.h"
#include "shared/ui/theme_access.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <type_traits>

namespace vorlek::features {

namespace {

// Compared with the window's width, while the auto-lock limit below is compared with the page's
// own. Both limits are inclusive: at exactly 420 the icons still show.
constexpr int themeIconsMinimumWidth = 420;
constexpr int autoLockBesideMinimumWidth = 560;
constexpr int profileNameMaximum = 40;
constexpr QSize nameDialogMaximum{460, 400};

constexpr ui::Glyph switchAccountGlyph{0xe9ed};
constexpr ui::Glyph brightnessAutoGlyph{0xe1ab};
constexpr ui::Glyph lightModeGlyph{0xe518};
constexpr ui::Glyph darkModeGlyph{0xe51c};
constexpr ui::Glyph timerGlyph{0xe425};

// Must keep the order of the segments built in appearanceSection(), because a segment's index is
// used directly as an index here: 1 is both "Claro" and ThemePreference::light.
constexpr std::array<ThemePreference, 3> themeOrder{ThemePreference::system, ThemePreference::light, ThemePreference::dark};

// The writes, as coroutines over what they need by value, so that none depends on the page.
template <typename T>
QCoro::Task<void> storeSetting(std::shared_ptr<SettingsRepository> repository, Setting<T> setting, std::type_identity_t<T> value)
{
    // T comes from the setting alone, since std::type_identity_t keeps the value out of deduction;
    // the value is converted to the setting's type at the call.
    co_await repository->set(setting, std::move(value));
}

QCoro::Task<void> storeThemeColor(std::shared_ptr<app::SessionController> session, quint32 argb)
{
    co_await session->setThemeColor(argb);
}

// The shared pointer lives in the coroutine's frame, so the session stays alive until lock() has
// finished even if the page is gone by then.
QCoro::Task<void> lockNow(std::shared_ptr<app::SessionController> session)
{
    co_await session->lock();
}

// "Nome do perfil": the typed text on "Salvar" or Enter, none on "Cancelar" or a dismissal.
QCoro::Task<std::optional<QString>> askProfileName(QWidget *context, QString current)
{
    auto *frame = new ui::DialogFrame(QStringLiteral("Nome do perfil"));
    frame->setObjectName(QStringLiteral("profileNameDialog"));
    auto *field = new ui::TextField;
    field->setObjectName(QStringLiteral("profileNameField"));
    field->setAccessibleLabel(QStringLiteral("Nome do perfil"));
    field->setMaxLength(profileNameMaximum);
    // The name is kept as typed: a person's "da" or "dos" stays in lower case.
    field->setText(current);
    frame->body()->addWidget(field);
    auto *cancel = new ui::Button(QStringLiteral("Cancelar"), ui::Button::Variant::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *save = new ui::Button(QStringLiteral("Salvar"), ui::Button::Variant::filled);
    save->setObjectName(QStringLiteral("saveButton"));
    frame->addAction(cancel);
    frame->addAction(save);

    // Shared by the accept handler and this coroutine. It starts out as none and only accept fills
    // it, so every other way of closing the dialog returns none without further code.
    auto typed = std::make_shared<std::optional<QString>>();
    const QPointer<ui::ModalOverlay> overlay = new ui::DialogOverlay(ui::overlayHost(context), frame, nameDialogMaximum);
    // The text is stored before finish(), so it is already in place when the wait on the overlay
    // ends. The button and the Enter key share this handler.
    const auto accept = [overlay, typed, field] {
        *typed = field->text();
        overlay->finish(true);
    };
    // The overlay is the context object of these connections, so Qt drops them when it is
    // destroyed and no handler runs after that.
    QObject::connect(cancel, &QAbstractButton::clicked, overlay, [overlay] { overlay->finish(false); });
    QObject::connect(save, &QAbstractButton::clicked, overlay, accept);
    QObject::connect(field, &ui::TextField::returnPressed, overlay, accept);
    overlay->open();
    field->lineEdit()->setFocus();
    co_await ui::untilFinished(overlay);
    co_return *typed;
}

// Asks for the name, then renames through the session. The guard is checked between the dialog and
// the rename, since the page may have changed or gone while the user was typing.
QCoro::Task<void> editNameFlow(ui::FlowGuard guard, QPointer<SettingsPage> page, std::shared_ptr<app::SessionController> session,
                               QString current)
{
    const std::optional<QString> name = co_await askProfileName(page, std::move(current));
    guard.check();
    // Trimming serves only this test: a name of three spaces ends the flow with nothing stored,
    // while " Ana" goes on to renameProfile() with its space.
    if (!name || name->trimmed().isEmpty()) {
        co_return;
    }
    co_await session->renameProfile(*name);
}

// Two separate answers stand before the wipe: the destructive confirmation, then the PIN. Each is
// followed by a guard check, and any answer but a clear yes returns before wipeSelectedProfile()
// is reached.
QCoro::Task<void> deleteProfileFlow(ui::FlowGuard guard, QPointer<SettingsPage> page,
                                    std::shared_ptr<app::SessionController> session, QString userName)
{
    const bool confirmed = co_await ui::confirm(page, {
        .title = QStringLiteral("Excluir o perfil \"") + userName + QStringLiteral("\"?"),
        .message = QStringLiteral("Todas as contas e lançamentos deste perfil serão apagados deste aparelho. Os outros perfis não são afetados. Esta ação não pode ser desfeita."),
        .confirmLabel = QStringLiteral("Continuar"),
        .destructive = true,
    });
    guard.check();
    if (!confirmed) {
        co_return;
    }
    const std::optional<bool> verified = co_await confirmWithPin(page);
    guard.check();
    // Comparing the optional with true covers both refusals at once: false after "Cancelar" and
    // none after a dismissal each differ from true, so only the right PIN goes on.
    if (verified != true) {
        co_return;
    }
    co_await session->wipeSelectedProfile();
}

QCoro::Task<void> switchProfileFlow(ui::FlowGuard guard, QPointer<SettingsPage> page,
                                    std::shared_ptr<app::SessionController> session)
{
    // The dialog gets a list copied from the session's state at this moment; profiles added or
    // renamed while it is open do not enter this copy.
    ui::SwitcherProfiles profiles;
    for (const ProfileInfo &profile : session->state().profiles.profiles) {
        profiles.profiles.append(ui::faceOf(profile));
    }
    profiles.openId = session->state().selectedId;
    ui::SwitcherActions actions;
    // The actions capture the session by value and not the page, so they stay usable for as long
    // as the switcher keeps them.
    actions.switchTo = [session](QString profileId) { return session->switchTo(std::move(profileId)); };
    actions.startNewProfile = [session] { return session->startNewProfile(); };
    guard.check();
    co_await ui::showProfileSwitcher(page, std::move(profiles), std::move(actions));
}

QCoro::Task<void> changePinFlow(ui::FlowGuard guard, QPointer<SettingsPage> page)
{
    guard.check();
    co_await changePinInteractive(page);
}

ui::Card *sectionCard(const QString &name)
{
    auto *card = new ui::Card;
    card->setObjectName(name);
    // Rows stack without gaps inside a card; any spacing comes from the margins of the rows and
    // labels themselves.
    card->body()->setSpacing(0);
    return card;
}

ui::SwitchTile *switchRow(const QString &name, ui::Glyph glyph, const QString &title, const QString &subtitle)
{
    auto *row = new ui::SwitchTile(title, subtitle);
    row->setObjectName(name);
    // Module rows pass an empty glyph and so get no leading mark at all.
    if (!glyph.isNull()) {
        row->setLeadingGlyph(glyph);
    }
    return row;
}

ui::Label *smallLabel(const QString &text)
{
    auto *label = new ui::Label(text, &ui::TextTheme::titleSmall, &ui::ColorScheme::onSurface);
    label->setContentsMargins(16, 12, 16, 4);
    return label;
}

}  // namespace

// The order matters. The watcher must exist before readSources() uses it, and the body must be in
// place before wrapTitles() searches the page for tiles and before refresh() writes to the rows. A
// provider change only schedules a render, and that render is refresh().
SettingsPage::SettingsPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Configurações"), 760, parent), _context(context)
{
    setObjectName(QStringLiteral("SettingsPage"));
    _watcher = new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this);
    setRender([this] { refresh(); });
    readSources();
    setBody(buildBody());
    wrapTitles();
    showContent();
    refresh();
}

// Starts from nothing on each call: old watches are cleared and the cached values reset, then both
// providers are watched again. If the session fails, the count stays 0 and the preferences stay
// empty; if only the preferences fail, the count already read is kept.
void SettingsPage::readSources()
{
    _watcher->clear();
    _preferences.reset();
    _profileCount = 0;
    try {
        const auto &session = _watcher->watch(app::sessionProvider);
        _profileCount = static_cast<int>(session->state().profiles.profiles.size());
        _preferences = _watcher->watch(app::preferencesProvider).latest();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Configurações sem dados:" << error.what();
    }
}

// The braced list runs the section builders from top to bottom, so all the cards exist before the
// first header is added. The layout already belongs to body, which therefore becomes the parent of
// each header and card.
QWidget *SettingsPage::buildBody()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(8);
    const std::pair<const char16_t *, QWidget *> sections[] = {
        {u"Perfil", profileSection()},
        {u"Aparência", appearanceSection()},
        {u"Módulos", modulesSection()},
        {u"Privacidade e segurança", privacySection()},
        {u"Notificações", notificationsSection()},
        {u"Organização e dados", dataSection()},
        {u"Sobre", aboutSection()},
    };
    for (const auto &[title, card] : sections) {
        layout->addWidget(new ui::SectionHeader(QString::fromUtf16(title)));
        layout->addWidget(card);
    }
    layout->addStretch(1);
    return body;
}

// Editing the name goes through write() and so needs a writable page. Switching and deleting call
// runGuarded() directly, so isWritable() does not hold them back, and setWriteControlsEnabled()
// leaves their rows alone.
QWidget *SettingsPage::profileSection()
{
    ui::Card *card = sectionCard(QStringLiteral("profileSection"));
    std::shared_ptr<app::SessionController> session;
    std::shared_ptr<platform::AutoLockPause> pause;
    try {
        session = _context.container.read(app::sessionProvider);
        pause = _context.container.read(app::autoLockPauseProvider);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Configurações sem sessão:" << error.what();
    }
    // The photo tile needs both objects. Without either one it is left out, which is why refresh()
    // and setWriteControlsEnabled() test _photo for null.
    if (session && pause) {
        _photo = new PhotoTile(session, pause);
        card->body()->addWidget(_photo);
    }

    _nameRow = new ui::ListTile(QStringLiteral("Nome do perfil"));
    _nameRow->setObjectName(QStringLiteral("nameRow"));
    _nameRow->setLeading(new GlyphMark(ui::glyphs::person));
    _nameRow->setTrailing(new GlyphMark(ui::glyphs::edit));
    _nameRow->setClickable(true);
    connect(_nameRow, &ui::ListTile::clicked, this, [this] {
        // The name is taken at the click, so the dialog opens with what the row showed then,
        // whatever refresh() does later.
        const QString current = shownPreferences().userName();
        const QPointer<SettingsPage> page(this);
        // The session is read inside the function given to write(), so it is looked up only once
        // the page has passed the isWritable() check.
        write([page, current](ui::FlowGuard guard) {
            return editNameFlow(std::move(guard), page, page->context().container.read(app::sessionProvider), current);
        });
    });
    card->body()->addWidget(_nameRow);

    _switchProfileRow = menuRow(QStringLiteral("switchProfileRow"), switchAccountGlyph,
                                QStringLiteral("Trocar de perfil ou criar outro"));
    connect(_switchProfileRow, &ui::ListTile::clicked, this, [this] {
        const QPointer<SettingsPage> page(this);
        ui::runGuarded(this, [page](ui::FlowGuard guard) {
            return switchProfileFlow(std::move(guard), page, page->context().container.read(app::sessionProvider));
        });
    });
    card->body()->addWidget(_switchProfileRow);

    auto *deleteRow = new ui::ListTile(QStringLiteral("Excluir este perfil"));
    deleteRow->setObjectName(QStringLiteral("deleteProfileRow"));
    deleteRow->setLeadingGlyph(ui::glyphs::deleteForever);
    deleteRow->setAccentColor(&ui::ColorScheme::error);
    deleteRow->setClickable(true);
    connect(deleteRow, &ui::ListTile::clicked, this, [this] {
        const QPointer<SettingsPage> page(this);
        // Copied before the flow starts; the confirmation title uses this text and does not read
        // the preferences again.
        const QString name = shownPreferences().userName();
        ui::runGuarded(this, [page, name](ui::FlowGuard guard) {
            return deleteProfileFlow(std::move(guard), page, page->context().container.read(app::sessionProvider), name);
        });
    });
    card->body()->addWidget(deleteRow);
    return card;
}

QWidget *SettingsPage::appearanceSection()
{
    ui::Card *card = sectionCard(QStringLiteral("appearanceSection"));
    card->body()->addWidget(smallLabel(QStringLiteral("Tema")));
    _theme = new ui::SegmentedButton({{QStringLiteral("Sistema"), brightnessAutoGlyph},
                                      {QStringLiteral("Claro"), lightModeGlyph},
                                      {QStringLiteral("Escuro"), darkModeGlyph}});
    _theme->setObjectName(QStringLiteral("themeControl"));
    // The segment index picks the preference through themeOrder; at() throws on an index outside
    // the three entries instead of reading past them.
    connect(_theme, &ui::SegmentedButton::selectionChanged, this, [this](int index) {
        const ThemePreference theme = themeOrder.at(static_cast<size_t>(index));
        write([this, theme](ui::FlowGuard) { return storeSetting(_context.container.read(app::settingsRepoProvider), settings::theme, theme); });
    });
    auto *themeRow = new QWidget;
    auto *themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(16, 4, 16, 8);
    themeLayout->addWidget(_theme, 1);
    card->body()->addWidget(themeRow);

    card->body()->addWidget(smallLabel(QStringLiteral("Cor do app")));
    auto *colors = new QWidget;
    colors->setObjectName(QStringLiteral("appColors"));
    auto *flow = new ui::FlowLayout(colors, 12, 12);
    flow->setContentsMargins(16, 4, 16, 4);
    for (const PaletteColor &color : appPalette) {
        auto *swatch = new ui::ColorSwatch(color.argb, 44);
        const QString name = QString::fromUtf16(color.name);
        swatch->setToolTip(name);
        swatch->setAccessibleName(name);
        connect(swatch, &QAbstractButton::clicked, this, [this, argb = color.argb] {
            refresh();  // the ring follows the stored colour, not the click
            // The colour is stored through the session controller, unlike the other preferences on
            // this card, which go straight to the settings repository.
            write([this, argb](ui::FlowGuard) { return storeThemeColor(_context.container.read(app::sessionProvider), argb); });
        });
        _swatches.append(swatch);
        flow->addWidget(swatch);
    }
    card->body()->addWidget(colors);
    _colorName = new ui::Label({}, &ui::TextTheme::bodySmall, &ui::ColorScheme::onSurfaceVariant);
    _colorName->setObjectName(QStringLiteral("appColorName"));
    _colorName->setContentsMargins(16, 4, 16, 12);
    card->body()->addWidget(_colorName);
    return card;
}

QWidget *SettingsPage::modulesSection()
{
    ui::Card *card = sectionCard(QStringLiteral("modulesSection"));
    // One row for each enum value, so a new module gets its switch here without a change to this
    // loop. The row is also kept in _modules, from which refresh(), checkedModules() and
    // setWriteControlsEnabled() work.
    for (const AppModule module : enumValues<AppModule>()) {
        auto *row = switchRow(QStringLiteral("module_") + enumName(module), {}, label(module), moduleDescription(module));
        // The object name is the prefix plus the enum's name, so renaming an enum value also
        // changes the name by which its row is found.
        connect(row, &ui::SwitchTile::toggled, this, [this, module](bool on) {
            // From the switches rather than the last stored set, so that quick flips made
            // before the first one came back all count.
            const QList<AppModule> modules = modulesWith(checkedModules(), module, on);
            write([this, modules](ui::FlowGuard) {
                return storeSetting(_context.container.read(app::settingsRepoProvider), settings::modules, modules);
            });
        });
        _modules[module] = row;
        card->body()->addWidget(row);
    }
    auto *info = new ui::ListTile(QStringLiteral("Desligar um módulo só esconde as telas. Nenhum dado é apagado."));
    info->setObjectName(QStringLiteral("modulesInfo"));
    info->setLeadingGlyph(ui::glyphs::info);
    info->titleLabel()->setWordWrap(true);
    card->body()->addWidget(info);
    return card;
}

QWidget *SettingsPage::privacySection()
{
    ui::Card *card = sectionCard(QStringLiteral("privacySection"));
    _hideValues = switchRow(QStringLiteral("hideValuesSwitch"), ui::glyphs::visibilityOff, QStringLiteral("Esconder valores"),
                            QStringLiteral("Mostra R$ •••• no lugar dos valores."));
    connect(_hideValues, &ui::SwitchTile::toggled, this, [this](bool hidden) {
        write([this, hidden](ui::FlowGuard) { return storeSetting(_context.container.read(app::settingsRepoProvider), settings::hideValues, hidden); });
    });
    card->body()->addWidget(_hideValues);

    auto *autoLockRow = new ui::ListTile(QStringLiteral("Bloqueio automático"),
                                         QStringLiteral("Pede o PIN de novo depois que você sai do app ou fica sem usá-lo."));
    autoLockRow->setObjectName(QStringLiteral("autoLockRow"));
    autoLockRow->setLeadingGlyph(timerGlyph);
    _autoLock = new ui::DropDown;
    _autoLock->setObjectName(QStringLiteral("autoLockChoice"));
    _autoLock->setAccessibleName(QStringLiteral("Bloqueio automático"));
    std::vector<ui::DropDownItem> items;
    for (const AutoLockChoice &choice : autoLockChoices) {
        // Each item carries its minutes as its value, so the handler below can store them directly
        // and refresh() can select an item by minutes, not by position.
        items.push_back({.text = QString::fromUtf16(choice.label), .value = choice.minutes});
    }
    _autoLock->setItems(std::move(items));
    _autoLock->setMinimumWidth(190);
    _autoLock->setMaximumWidth(240);
    connect(_autoLock, &ui::DropDown::activated, this, [this](int, const QVariant &value) {
        // An item without a valid value stores the setting's own fallback; toInt() alone would
        // turn it into 0.
        const int minutes = value.isValid() ? value.toInt() : settings::autoLockMinutes.fallback;
        write([this, minutes](ui::FlowGuard) {
            return storeSetting(_context.container.read(app::settingsRepoProvider), settings::autoLockMinutes, minutes);
        });
    });
    // At the row's end where there is room, else under its texts; the holders stay, the
    // drop-down moves between them.
    _autoLockBeside = new QWidget;
    (new QHBoxLayout(_autoLockBeside))->setContentsMargins(0, 0, 0, 0);
    _autoLockBelow = new QWidget;
    auto *below = new QHBoxLayout(_autoLockBelow);
    below->setContentsMargins(56, 0, 16, 8);
    below->addStretch(1);
    // Starts beside the row with the lower holder hidden. updateForWidth() reads the current place
    // from that hidden flag, so the two must agree from the beginning.
    _autoLockBeside->layout()->addWidget(_autoLock);
    _autoLockBelow->hide();
    autoLockRow->setTrailing(_autoLockBeside);
    card->body()->addWidget(autoLockRow);
    card->body()->addWidget(_autoLockBelow);

    // A session that cannot be read costs only this tile; the PIN and lock rows below are still
    // built.
    try {
        _deviceUnlock = new DeviceUnlockTile(_context.container.read(app::sessionProvider));
        card->body()->addWidget(_deviceUnlock);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Configurações sem sessão:" << error.what();
    }

    auto *changePin = menuRow(QStringLiteral("changePinRow"), ui::glyphs::pin, QStringLiteral("Alterar PIN"), {}, false);
    connect(changePin, &ui::ListTile::clicked, this, [this] {
        const QPointer<SettingsPage> page(this);
        ui::runGuarded(this, [page](ui::FlowGuard guard) { return changePinFlow(std::move(guard), page); });
    });
    card->body()->addWidget(changePin);

    auto *lock = menuRow(QStringLiteral("lockRow"), ui::glyphs::lock, QStringLiteral("Bloquear agora"), {}, false);
    connect(lock, &ui::ListTile::clicked, this, [this] {
        // Runs detached, without a flow guard: the coroutine works on the session alone and has
        // nothing to show on the page afterwards.
        ui::startDetached(lockNow(_context.container.read(app::sessionProvider)), "SettingsPage");
    });
    card->body()->addWidget(lock);
    return card;
}

QWidget *SettingsPage::notificationsSection()
{
    ui::Card *card = sectionCard(QStringLiteral("notificationsSection"));
    _reminders = switchRow(QStringLiteral("remindersSwitch"), ui::glyphs::notifications, QStringLiteral("Lembretes de vencimento"),
                           systemTexts().remindersSubtitle);
    connect(_reminders, &ui::SwitchTile::toggled, this, [this](bool on) {
        write([this, on](ui::FlowGuard) {
            return storeSetting(_context.container.read(app::settingsRepoProvider), settings::remindersEnabled, on);
        });
    });
    card->body()->addWidget(_reminders);
    return card;
}

QWidget *SettingsPage::dataSection()
{
    ui::Card *card = sectionCard(QStringLiteral("dataSection"));
    // Connects a row to a path and hands the row back, so it can be created, wired and added in
    // one expression. The click handler holds its own copy of the path and outlives this local
    // helper.
    const auto goTo = [this](ui::ListTile *row, QString path) {
        connect(row, &ui::ListTile::clicked, this, [this, path] { _context.router.go(path); });
        return row;
    };
    card->body()->addWidget(goTo(menuRow(QStringLiteral("categoriesRow"), ui::glyphs::category, QStringLiteral("Categorias")),
                                 QStringLiteral("/categories")));
    card->body()->addWidget(goTo(menuRow(QStringLiteral("syncRow"), ui::glyphs::cloudSync, QStringLiteral("Sincronização (Google Drive)"),
                                         QStringLiteral("Mesmos dados no computador, no celular e no navegador")),
                                 QStringLiteral("/sync")));
    _backupRow = goTo(menuRow(QStringLiteral("backupRow"), ui::glyphs::backup, QStringLiteral("Backup e dados")),
                      QStringLiteral("/backup"));
    card->body()->addWidget(_backupRow);
    return card;
}

QWidget *SettingsPage::aboutSection()
{
    ui::Card *card = sectionCard(QStringLiteral("aboutSection"));
    auto *about = new ui::ListTile(QStringLiteral("Vorlek"), aboutLine(QString::fromLatin1(build::versionText)));
    about->setObjectName(QStringLiteral("aboutRow"));
    about->setLeadingGlyph(ui::glyphs::info);
    card->body()->addWidget(about);
    return card;
}

// Brings every control in line with what the providers hold now. It needs the whole body built,
// since apart from the photo tile the rows are used without a null test. Running it again is also
// how a control that was moved but not stored returns to its stored value.
void SettingsPage::refresh()
{
    readSources();
    const AppPreferences preferences = shownPreferences();
    if (_photo != nullptr) {
        // Stays none when the session cannot be read, and the tile is then told that there is no
        // profile rather than keeping the last one.
        std::optional<ProfileInfo> profile;
        try {
            profile = _context.container.read(app::sessionProvider)->state().profile();
        } catch (...) {
        }
        _photo->setProfile(profile);
    }
    _nameRow->setSubtitle(userNameSubtitle(preferences.userName()));
    _switchProfileRow->setSubtitle(profileCountSubtitle(_profileCount));

    const auto theme = std::find(themeOrder.cbegin(), themeOrder.cend(), preferences.theme());
    // Turns the preference back into a segment index by its distance from the start: dark is found
    // at the third entry, which gives 2.
    _theme->setSelected(static_cast<int>(theme - themeOrder.cbegin()));
    updateForWidth();
    const quint32 color = currentAppColor(preferences);
    for (ui::ColorSwatch *swatch : std::as_const(_swatches)) {
        swatch->setChecked(swatch->argb() == color);
    }
    _colorName->setText(appColorName(color));

    for (const auto &[module, row] : _modules) {
        row->setChecked(preferences.has(module));
    }
    _hideValues->setChecked(preferences.hideValues());
    _autoLock->setCurrentValue(shownAutoLockMinutes(preferences.autoLockMinutes()));
    _reminders->setChecked(preferences.remindersEnabled());
    // The subtitle depends on the current time. If the clock cannot be read, the start of 1970
    // stands in for it, so the row still gets a text and the refresh goes on.
    try {
        _backupRow->setSubtitle(backupSubtitle(preferences, _context.container.read(app::clockProvider)->nowLocal()));
    } catch (...) {
        _backupRow->setSubtitle(backupSubtitle(preferences, DateTime::fromUtc(QDate(1970, 1, 1), QTime(0, 0))));
    }
    // Comes last so that each refresh also settles which controls accept input, whatever values
    // they have just been given.
    setWriteControlsEnabled(isWritable());
}

// Reads the set from the rows. With A and B on, turning B off and then C on before any refresh
// gives A and C; the stored set could still hold B at that point.
QList<AppModule> SettingsPage::checkedModules() const
{
    QList<AppModule> modules;
    for (const auto &[module, row] : _modules) {
        if (row->isChecked()) {
            modules.append(module);
        }
    }
    return modules;
}

// Covers the controls that change stored preferences or the profile's name and photo. The
// navigation rows, the PIN row and the lock row are not touched and stay usable.
void SettingsPage::setWriteControlsEnabled(bool enabled)
{
    if (_photo != nullptr) {
        _photo->setWritable(enabled);
    }
    _nameRow->setEnabled(enabled);
    _theme->setEnabled(enabled);
    for (ui::ColorSwatch *swatch : std::as_const(_swatches)) {
        swatch->setEnabled(enabled);
    }
    for (const auto &[module, row] : _modules) {
        row->setEnabled(enabled);
    }
    _hideValues->setEnabled(enabled);
    _autoLock->setEnabled(enabled);
    _reminders->setEnabled(enabled);
}

// The path for preference changes. On a page that is not writable nothing runs, and refresh() puts
// the touched control back. Otherwise the coroutine runs under a guard, and if a text comes back
// it is shown and the controls are reread, undoing a change that was not stored.
void SettingsPage::write(const std::function<QCoro::Task<void>(ui::FlowGuard)> &makeWrite)
{
    if (!isWritable()) {
        refresh();
        return;
    }
    const QPointer<SettingsPage> page(this);
    ui::runGuarded(this, makeWrite, [page](const QString &text) {
        // The text may arrive after the page is destroyed; the QPointer is null by then and the
        // message is dropped.
        if (page) {
            ui::showMessage(page, text);
            page->refresh();
        }
    });
}

// Fits the theme icons and the drop-down to the width. It runs on each resize and refresh, so it
// returns early unless the drop-down really has to change sides.
void SettingsPage::updateForWidth()
{
    _theme->setShowIcons(window()->width() >= themeIconsMinimumWidth);
    const bool beside = width() >= autoLockBesideMinimumWidth;
    // A hidden lower holder means the drop-down is beside the row now. At width 600 with it
    // hidden, both sides are true and nothing moves; at 500 beside is false, so it moves down.
    // isHidden() gives the holder's own flag, whereas isVisible() would also be false while the
    // page itself is not shown.
    if (beside == _autoLockBelow->isHidden()) {
        return;
    }
    if (beside) {
        _autoLockBeside->layout()->addWidget(_autoLock);
    } else {
        // Index 0 puts the drop-down ahead of the stretch added in privacySection(). Adding it to
        // a holder's layout also takes it out of the other holder.
        static_cast<QHBoxLayout *>(_autoLockBelow->layout())->insertWidget(0, _autoLock, 1);
    }
    _autoLockBeside->setVisible(beside);
    _autoLockBelow->setVisible(!beside);
}

// Titles wrap too: a long one (the system's verification) is wider than a narrow window.
void SettingsPage::wrapTitles()
{
    // The search is recursive but runs once, so it reaches the tiles nested in the cards now; a
    // tile added later has to set its own wrapping.
    for (ui::ListTile *tile : findChildren<ui::ListTile *>()) {
        tile->titleLabel()->setWordWrap(true);
    }
}

void SettingsPage::resizeEvent(QResizeEvent *event)
{
    ui::PageScaffold::resizeEvent(event);
    // A resize can come before the body is built. _theme stands for the whole body here:
    // updateForWidth() also uses the drop-down and its holders, which the same buildBody() call
    // makes.
    if (_theme != nullptr) {
        updateForWidth();
    }
}

}  // namespace vorlek::features
