/*
 * Shows one of two bodies, an offer to sign in or the status and actions of an existing link, and
 * builds it anew on each render. The page keeps no sync state of its own: it reads the link and
 * activity providers, and a change in either schedules the next render. Taps go two ways, through
 * startFlow() to the coroutines of sync_flows.h or straight to the sync controller's
 * syncNow(true). What the status card says and which button it offers is decided by
 * syncStatusView, while the code here only turns that answer into widgets.
 */
#include "features/sync/sync_page.h"

#include "app/providers/run_providers.h"
#include "app/sync/sync_providers.h"
#include "features/sync/sync_flows.h"
#include "shared/icons/glyph.h"
#include "features/sync/sync_view.h"
#include "features/sync/sync_widgets.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/progress.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// Adjusts the card's own body layout in place and returns that same layout, so callers add to it
// and must not install another one.
QVBoxLayout *cardColumn(ui::Card *card)
{
    card->body()->setContentsMargins(20, 20, 20, 20);
    card->body()->setSpacing(4);
    return card->body();
}

ui::Label *wrapped(const QString &text, ui::FontRole font, ui::ColorRole color, QWidget *parent)
{
    auto *label = new ui::Label(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

// Every sign except progress and cloudDone counts as failed and takes the error colour.
// keyOffError gets the crossed key, while any other failed sign, including one added to the enum
// later, falls back to the crossed cloud.
QWidget *statusSign(SyncStatusSign sign, QWidget *parent)
{
    if (sign == SyncStatusSign::progress) {
        auto *ring = new ui::ProgressIndicator(ui::ProgressIndicator::Shape::circular, parent);
        ring->setDiameter(24);
        ring->setStroke(3);
        return ring;
    }
    const bool failed = sign != SyncStatusSign::cloudDone;
    const ui::Glyph glyph = sign == SyncStatusSign::keyOffError ? ui::glyphs::keyOff
                            : failed                            ? ui::glyphs::cloudOff
                                                                : ui::glyphs::cloudDone;
    return new ui::GlyphIcon(glyph, 24, failed ? &ui::ColorScheme::error : &ui::ColorScheme::primary, parent);
}

ui::Button *filledButton(ui::Glyph glyph, const QString &text, QWidget *parent)
{
    auto *button = new ui::Button(text, ui::Button::Variant::filled, parent);
    button->setGlyph(glyph);
    return button;
}

}  // namespace

// Rendering happens directly once at the end, so the page has a body as soon as it is built; later
// changes go through scheduleRender() instead.
SyncPage::SyncPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Sincronização"), 760, parent), _context(context),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this))
{
    setObjectName(QStringLiteral("SyncPage"));
    setBackVisible(true);
    connect(this, &ui::PageScaffold::backRequested, this, [this] {
        // When there is no earlier page to return to, back still leads somewhere: to the settings.
        if (_context.router.canPop()) {
            _context.router.pop();
        } else {
            _context.router.go(QStringLiteral("/settings"));
        }
    });
    // Set before the watches are added, so a change they report finds the render callback in
    // place.
    setRender([this] { render(); });
    _watcher->watch(app::syncLinkProvider);
    _watcher->watch(app::syncActivityProvider);
    render();
}

// Until the link provider has a value the page looks the same as with no link, because both cases
// give nullopt. The new body replaces the whole old one, so nothing kept in its widgets outlives a
// render.
void SyncPage::render()
{
    const auto &value = _context.container.read(app::syncLinkProvider);
    const std::optional<SyncLink> link = value.latest() ? *value.latest() : std::nullopt;
    setBody(link ? withLink(*link) : withoutLink());
    showContent();
}

// The returned widget has no parent yet; render() hands it to setBody(). The same holds for
// withLink().
QWidget *SyncPage::withoutLink()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("syncOff"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *card = new ui::Card(content);
    QVBoxLayout *inside = cardColumn(card);
    inside->addWidget(new ui::GlyphIcon(ui::glyphs::cloudSync, 40, &ui::ColorScheme::primary, card));
    inside->addSpacing(8);
    inside->addWidget(wrapped(QStringLiteral("Seus dados em todos os aparelhos"), &ui::TextTheme::titleLarge,
                              &ui::ColorScheme::onSurface, card));
    inside->addSpacing(4);
    inside->addWidget(syncPoint(ui::glyphs::devices,
                                QStringLiteral("O mesmo perfil no computador, no celular e no navegador."), card));
    inside->addWidget(syncPoint(ui::glyphs::lock,
                                QStringLiteral("Criptografado com uma senha que só você sabe: nem o Google nem nós "
                                               "conseguimos ler."),
                                card));
    inside->addWidget(syncPoint(ui::glyphs::folderOff,
                                QStringLiteral("Fica numa pasta escondida do seu Google Drive. O app não vê seus "
                                               "outros arquivos."),
                                card));
    inside->addWidget(syncPoint(ui::glyphs::wifiOff,
                                QStringLiteral("Sem internet, o app continua funcionando e sincroniza quando a "
                                               "conexão voltar."),
                                card));
    column->addWidget(card);

    auto *signIn = filledButton(ui::glyphs::login, QStringLiteral("Entrar com Google"), content);
    signIn->setObjectName(QStringLiteral("connectButton"));
    // connectOpenProfile covers both a new and an existing cloud copy, so this one button is
    // enough for either start.
    connect(signIn, &QAbstractButton::clicked, this, [this] { startFlow(&connectOpenProfile); });
    column->addWidget(signIn);
    column->addWidget(syncPoint(ui::glyphs::info,
                                QStringLiteral("Cada perfil sincroniza separado. O PIN continua sendo de cada aparelho. "
                                               "O backup em arquivo continua disponível em Backup e dados."),
                                content));
    // The stretch takes the spare height, keeping the content together at the top of a tall
    // window.
    column->addStretch(1);
    return content;
}

QWidget *SyncPage::withLink(const SyncLink &link)
{
    // Read once and passed on to statusCard(), so the card and the row below describe the same
    // moment.
    const app::SyncActivity activity = _context.container.read(app::syncActivityProvider);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("syncOn"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(statusCard(link, activity));

    auto *actions = new ui::Card(content);
    actions->body()->setContentsMargins(0, 8, 0, 8);
    auto *syncNow = choiceTile(ui::glyphs::sync, QStringLiteral("Sincronizar agora"), {}, std::nullopt, false, actions);
    syncNow->setObjectName(QStringLiteral("syncNowRow"));
    // Blocked only during the syncing phase, so after a failed sync the row can be used to try
    // again. The row is not switched back on in place: the change of activity leads to a new body
    // with a fresh row.
    syncNow->setEnabled(activity.phase != app::SyncPhase::syncing);
    connect(syncNow, &ui::ListTile::clicked, this, [this] {
        // The controller is looked up at the tap, not while building, and the closure below keeps
        // its own copy for the call.
        const auto controller = _context.container.read(app::syncControllerProvider);
        ui::runGuarded(this, [controller](ui::FlowGuard) { return controller->syncNow(true); });
    });
    // The local name hides QObject::disconnect for the rest of this method, so a call to that
    // function here would have to be qualified.
    auto *disconnect = choiceTile(ui::glyphs::linkOff, QStringLiteral("Desligar neste aparelho"),
                                  QStringLiteral("Os dados continuam aqui e a cópia na nuvem continua lá."),
                                  std::nullopt, false, actions);
    disconnect->setObjectName(QStringLiteral("disconnectRow"));
    connect(disconnect, &ui::ListTile::clicked, this, [this] { startFlow(&disconnectThisComputer); });
    auto *remove = choiceTile(ui::glyphs::deleteForever, QStringLiteral("Apagar a cópia da nuvem"),
                              QStringLiteral("Os outros aparelhos param de sincronizar. Os dados de cada aparelho "
                                             "continuam neles."),
                              &ui::ColorScheme::error, false, actions);
    remove->setAccentColor(&ui::ColorScheme::error);
    remove->setObjectName(QStringLiteral("deleteCloudRow"));
    connect(remove, &ui::ListTile::clicked, this, [this] { startFlow(&deleteCloudCopy); });
    // These calls set the order of the rows on screen, whatever order they were created in above.
    actions->body()->addWidget(syncNow);
    actions->body()->addWidget(disconnect);
    actions->body()->addWidget(remove);
    column->addWidget(actions);

    column->addWidget(syncPoint(ui::glyphs::info,
                                QStringLiteral("Esqueceu a senha da sincronização? Ninguém consegue recuperar a cópia "
                                               "da nuvem. Apague a cópia e ligue de novo a partir de um aparelho que "
                                               "tenha os dados, com uma senha nova."),
                                content));
    column->addStretch(1);
    return content;
}

// The card is created without a parent and gets one when withLink() adds it to its column, since a
// Qt layout reparents the widgets it is given.
QWidget *SyncPage::statusCard(const SyncLink &link, const app::SyncActivity &activity)
{
    // Taken anew for each render, as the clock is not watched; whatever the view derives from the
    // time stays as it is until the next render.
    const DateTime now = _context.container.read(app::clockProvider)->nowLocal();
    const SyncStatusView view = syncStatusView(link, activity, now);
    auto *card = new ui::Card;
    card->setObjectName(QStringLiteral("syncStatusCard"));
    QVBoxLayout *column = cardColumn(card);
    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(statusSign(view.sign, card));
    auto *status = wrapped(view.text, &ui::TextTheme::titleMedium, &ui::ColorScheme::onSurface, card);
    status->setObjectName(QStringLiteral("syncStatusText"));
    // Stretch 1 gives the text all the width the sign leaves, which is the room it wraps in.
    first->addWidget(status, 1);
    column->addLayout(first);
    // Account, error and notice are independent, so from none to all three may appear, in this
    // order.
    if (view.account) {
        column->addWidget(wrapped(*view.account, &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant, card));
    }
    if (view.error) {
        auto *line = wrapped(*view.error, &ui::TextTheme::bodyMedium, &ui::ColorScheme::error, card);
        line->setObjectName(QStringLiteral("syncErrorText"));
        column->addWidget(line);
    }
    if (view.notice) {
        column->addWidget(wrapped(*view.notice, &ui::TextTheme::bodyMedium, &ui::ColorScheme::tertiary, card));
    }
    // At most one button follows, and an action other than these two adds none. This one has the
    // same label as the button in withoutLink() but does something else: the link already exists,
    // so it runs a sync through the controller and does not go through the choice of a cloud copy
    // again.
    if (view.action == SyncStatusAction::signIn) {
        auto *button = filledButton(ui::glyphs::login, QStringLiteral("Entrar com Google"), card);
        connect(button, &QAbstractButton::clicked, this, [this] {
            const auto controller = _context.container.read(app::syncControllerProvider);
            ui::runGuarded(this, [controller](ui::FlowGuard) { return controller->syncNow(true); });
        });
        column->addSpacing(8);
        // Left alignment keeps the button at its natural width; without it the column would
        // stretch it across the card.
        column->addWidget(button, 0, Qt::AlignLeft);
    } else if (view.action == SyncStatusAction::newPassword) {
        auto *button = filledButton(ui::glyphs::key, QStringLiteral("Digitar a senha nova"), card);
        button->setObjectName(QStringLiteral("newPasswordButton"));
        // Goes through a flow, unlike the sign-in case, because the user has to be asked for the
        // password before a sync can work.
        connect(button, &QAbstractButton::clicked, this, [this] { startFlow(&askNewSyncPassword); });
        column->addSpacing(8);
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    return card;
}

// Takes a plain function pointer, so only flows with exactly this signature fit, such as
// deleteCloudCopy; one needing more arguments, such as openWithPassword, cannot be passed.
void SyncPage::startFlow(QCoro::Task<void> (*flow)(QWidget *, app::ProviderContainer &))
{
    app::ProviderContainer *container = &_context.container;
    // The page is given twice: to runGuarded as the owner of the running task and to the flow as
    // its screen. The guard goes unused because these flows watch the screen themselves and end
    // once it is gone.
    ui::runGuarded(this, [this, flow, container](ui::FlowGuard) { return flow(this, *container); });
}

}  // namespace vorlek::features
