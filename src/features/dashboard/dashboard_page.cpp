/*
 * Turns the profile's data into the home screen and sends taps on to other screens or forms. A
 * change in a watched provider, a theme change or a resize across the column limit schedules a
 * build through _scheduler. Each build drops the old watches, gathers inputs, has buildDashboard
 * make a view from them and then either shows the error state or refills the header, shortcuts,
 * banners and sections. The section builders read _view, _today and the lookup maps, so these must
 * be set before the builders run. The header, shortcut row and update banner live as long as the
 * page, while the other banners and the sections are replaced on each successful build.
 */
#include "features/dashboard/dashboard_page.h"

#include "shared/ui/detached_task.h"
#include "app/providers/damaged_rows.h"
#include "app/providers/data_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "features/accounts/account_form.h"
#include "features/accounts/account_view.h"
#include "features/accounts/accounts_feature.h"
#include "features/bills/bill_tile.h"
#include "features/cards/cards_feature.h"
#include "features/cards/invoice_bill_tile.h"
#include "shared/icons/glyph.h"
#include "features/dashboard/dashboard_header.h"
#include "features/planning/goal_card.h"
#include "features/sync/sync_indicator.h"
#include "features/planning/planning_view_model.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/content_width.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/error_state.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/notice_banner.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/display/section_header.h"
#include "shared/display/update_banner.h"
#include "shared/profile/profile_switcher.h"
#include "shared/ui/card.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/render_scheduler.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// Widths and gaps in pixels. contentMaximum applies to the shortcuts, banners and sections but not
// to the header, which is added to the page's column outside the ContentWidth wrapper.
constexpr int contentMaximum = 1100;
constexpr int shortcutsMaximum = 600;
constexpr int bottomRoom = 96;
constexpr int columnGap = 24;

// The open profile's public data; a session change that leaves them alone rebuilds nothing.
const app::Provider<std::optional<ProfileInfo>> selectedProfileProvider{
    "dashboard.selectedProfile", [](app::Ref<std::optional<ProfileInfo>> &ref) {
        return ref.watchSelect(app::sessionProvider, [](const std::shared_ptr<app::SessionController> &session) {
            // A null controller counts as no open profile, the same result as a session without a
            // selected one.
            return session ? session->state().profile() : std::nullopt;
        });
    }};

// Keeps a missing value apart from a default one, which valueOf does not. The preferences need
// this, because dashboardModules receives them as an optional and is called even before they have
// loaded.
template<typename T>
std::optional<T> latestOf(const app::AsyncValue<T> &value)
{
    return value.latest();
}

// Empties a layout but leaves the layout object itself usable, since _banners and _sections are
// filled again after each call. Taking index 0 until nothing is left avoids skipping items as the
// rest move up.
void clearLayout(QLayout *layout)
{
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            // Out of the page at once, so nothing finds the old rows; deleted once the event
            // that asked for the rebuild has ended.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The two-column build nests a row and two columns inside _sections. Without this step
        // their widgets would stay on the page as children of the content widget, because deleting
        // a layout does not delete the widgets it arranges.
        if (auto *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

// Puts a heading with an action link above the body. The box has no parent yet: it belongs to the
// caller until fillSections adds it to a layout that sits on the page. Both the heading and the
// body become the box's children, so clearing the section removes them with it.
QWidget *section(const QString &title, const QString &action, std::function<void()> go, QWidget *body,
                 const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ui::SectionHeader(title, action, std::move(go)));
    column->addWidget(body);
    return box;
}

ui::Card *panel()
{
    auto *card = new ui::Card;
    card->body()->setContentsMargins(0, 4, 0, 4);
    card->body()->setSpacing(0);
    return card;
}

// A painted list as high as its rows, scrolled by the page.
ui::RowListView *fittedList(const ui::ListRows &rows)
{
    auto *view = new ui::RowListView;
    // The model is a child of the view because setModel does not take ownership. It therefore goes
    // away with the view at the next rebuild.
    auto *model = new ui::RowListModel(view);
    model->apply({.status = ui::ListStatus::ready, .rows = rows});
    view->setModel(model);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height must cover all the rows, since the list's own scroll bar is off and a row beyond
    // it would be out of reach. With a rowHeight of 60, three rows give 3 * 60 + 4 = 184 pixels.
    view->setFixedHeight(static_cast<int>(rows.size()) * view->rowHeight() + 4);
    return view;
}

// One budget alert: the level's icon, the category with its bar, and the percentage.
QWidget *alertRow(const BudgetAlert &alert)
{
    // The level is captured by value, so the colour can still be worked out for a theme after the
    // alert in _view has been replaced. The icon, the bar and the percentage share this one
    // function and so stay in the same colour.
    const ui::ThemeColor color = [level = alert.level](const ui::Theme &theme) { return budgetColor(theme, level); };
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("budgetAlert"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    // The exceeded level alone gets the error glyph; any other level that produces an alert gets
    // the warning one. The scheme's error colour passed here is then overridden by the level's
    // colour.
    auto *icon = new ui::GlyphIcon(alert.level == BudgetLevel::exceeded ? ui::glyphs::error : ui::glyphs::warningAmber,
                                   24, &ui::ColorScheme::error);
    icon->setCustomColor(color);
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *name = new ui::Label(alert.name, &ui::TextTheme::titleSmall);
    name->setElided(true);
    texts->addWidget(name);
    texts->addWidget(new ui::LevelBar(alert.ratio, color));
    layout->addLayout(texts, 1);
    auto *percent = new ui::Label(alert.percent, &ui::TextTheme::titleSmall);
    percent->setObjectName(QStringLiteral("budgetAlertPercent"));
    percent->setFontRole(&ui::TextTheme::titleSmall, QFont::Bold);
    percent->setCustomColor(color);
    layout->addWidget(percent);
    return row;
}

// The page may be destroyed while the check is awaited, so the banner is held by a QPointer and
// tested after the wait. The check is a shared pointer taken by value, which keeps it alive in the
// coroutine for as long as it runs. No update leaves the banner as it was.
QCoro::Task<void> showUpdate(QPointer<ui::UpdateBanner> banner, std::shared_ptr<app::UpdateCheck> check)
{
    const std::optional<app::UpdateInfo> update = co_await check->check();
    if (banner && update) {
        banner->setUpdate(ui::UpdateNotice{update->version, update->downloadUrl});
    }
}

// Both arguments are taken by value because the task runs detached: references to the caller's
// variables could dangle once the click handler has returned.
QCoro::Task<void> openUrl(std::shared_ptr<platform::UrlOpener> opener, QUrl url)
{
    co_await opener->open(std::move(url));
}

// Copies the profiles and the open id before waiting, so the switcher works on a snapshot of the
// session's state. The two actions each hold the session pointer as well, which keeps the
// controller alive for as long as the switcher keeps them. If the anchor is already gone, nothing
// is shown.
QCoro::Task<void> switchProfiles(QPointer<QWidget> anchor, std::shared_ptr<app::SessionController> session)
{
    ui::SwitcherProfiles profiles;
    for (const ProfileInfo &profile : session->state().profiles.profiles) {
        profiles.profiles.append(ui::faceOf(profile));
    }
    profiles.openId = session->state().selectedId;
    ui::SwitcherActions actions;
    actions.switchTo = [session](QString id) { return session->switchTo(std::move(id)); };
    actions.startNewProfile = [session] { return session->startNewProfile(); };
    if (anchor) {
        co_await ui::showProfileSwitcher(anchor, std::move(profiles), std::move(actions));
    }
}

}  // namespace

// The watcher's callback uses _scheduler, which is initialised after it. This works because the
// callback reads the member only when it runs, and the first watch is made in render() at the end
// of the constructor, when all members are set.
DashboardPage::DashboardPage(app::AppContext &context, QWidget *parent)
    : QWidget(parent),
      _context(context),
      _billActions(defaultBillActions(context)),
      _watcher(new app::ProviderWatcher(context.container, [this] { _scheduler->schedule(); }, this)),
      _scheduler(new ui::RenderScheduler([this] { render(); }, this)),
      _scroll(new QScrollArea),
      _header(new BankHeader),
      _shortcuts(new ShortcutRow),
      _update(new ui::UpdateBanner),
      _banners(new QVBoxLayout),
      _sections(new QVBoxLayout)
{
    setObjectName(QStringLiteral("DashboardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scroll);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setAccessibleName(QStringLiteral("Início"));
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, bottomRoom);
    column->setSpacing(0);
    column->addWidget(_header);

    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 16, 16, 0);
    inner->setSpacing(16);
    inner->addWidget(_shortcuts, 0, Qt::AlignLeft);
    _shortcuts->setMaximumWidth(shortcutsMaximum);
    _shortcuts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _banners->setSpacing(12);
    _banners->setContentsMargins(0, 0, 0, 0);
    // The update banner sits beside _banners and not inside it, because fillBanners empties that
    // layout on every build. The update check is started once per page, so a deleted banner would
    // not come back.
    auto *bannerColumn = new QVBoxLayout;
    bannerColumn->setSpacing(0);
    bannerColumn->addWidget(_update);
    bannerColumn->addLayout(_banners);
    inner->addLayout(bannerColumn);
    _sections->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(_sections);
    column->addWidget(new ui::ContentWidth(content, contentMaximum));
    column->addStretch(1);
    _scroll->setWidget(page);

    // Done once and outside render(), so the sync button survives rebuilds.
    placeSyncIndicator();
    connect(_header, &BankHeader::profileRequested, this, &DashboardPage::openProfileSwitcher);
    connect(_header, &BankHeader::lockRequested, this, &DashboardPage::lockNow);
    connect(_shortcuts, &ShortcutRow::activated, this, &DashboardPage::runShortcut);
    connect(_update, &ui::UpdateBanner::downloadRequested, this, [this](const QUrl &url) {
        try {
            ui::startDetached(openUrl(_context.container.read(app::urlOpenerProvider), url), "dashboard: download");
        } catch (...) {
            // No way to open addresses in this run: the button does nothing.
        }
    });
    try {
        ui::startDetached(showUpdate(_update, _context.container.read(app::updateCheckProvider)), "dashboard: update");
    } catch (...) {
        // No update check in this run: no banner.
    }
    // The first build runs directly instead of through the scheduler, so the page has its contents
    // as soon as it is constructed. The width may still change after this; resizeEvent then
    // corrects the number of columns.
    render();
}

void DashboardPage::flush()
{
    _scheduler->flush();
}

bool DashboardPage::showsError() const
{
    // isHidden() tells whether the widget was explicitly hidden, not whether it is on screen. The
    // answer is therefore right even while the page itself has not been shown.
    return _error != nullptr && !_error->isHidden();
}

template<typename T>
void DashboardPage::noteFailure(const app::AsyncValue<T> &value)
{
    // An error beside older rows does not count: a failed refresh keeps showing what was loaded
    // before. A list still loading has no error and does not count either. Since an earlier
    // failure is never overwritten, render() has to reset _failure before each build.
    if (value.hasError() && !value.hasValue() && !_failure) {
        _failure = value.errorPointer();
    }
}

template<typename T>
T DashboardPage::valueOf(const app::AsyncValue<T> &value)
{
    // The failure has to be noted here because the returned value no longer shows it: a failed
    // list and one still loading both come back as whatever valueOr() gives in place of rows.
    noteFailure(value);
    return value.valueOr();
}

// Only schedules the build, so a theme change that arrives together with data changes need not
// build the page twice. The event still goes to QWidget, which needs it for its own handling.
bool DashboardPage::event(QEvent *event)
{
    // The budget alerts take their colours from the theme when built.
    if (ui::isThemeChange(event)) {
        _scheduler->schedule();
    }
    return QWidget::event(event);
}

void DashboardPage::placeSyncIndicator()
{
    try {
        // The indicator reads the header's text colour when it paints, so it outlives theme changes.
        _header->setSyncIndicator(new SyncIndicator(_context, &ui::FinanceColors::onHeader));
    } catch (...) {
        // A run without cloud sync: the header has no sync button.
        _header->setSyncIndicator(nullptr);
    }
}

void DashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // _twoColumns holds the layout of the last section build, so only crossing the limit costs a
    // rebuild. Going from 900 to 1000 pixels changes nothing, while going from 900 to 800
    // schedules one.
    if (ui::isWide(this) != _twoColumns) {
        _scheduler->schedule();
    }
}

// Reads everything a build needs through the watcher, which also subscribes the page to it. A
// provider that is not read here cannot trigger the next build. It also fills _today and the
// lookup maps, which the section builders use afterwards.
DashboardInputs DashboardPage::readInputs()
{
    DashboardInputs inputs;
    inputs.now = _watcher->watch(app::clockProvider)->nowLocal();
    // Set before the reads below because the newest entries are requested by day and the ledger
    // month is compared with it. The clock is read once, so the whole build agrees on the date
    // even around midnight.
    _today = inputs.now.date();
    try {
        inputs.profile = _watcher->watch(selectedProfileProvider);
    } catch (...) {
        // A run without a session (a screen built on its own): no profile to show.
    }
    const auto &preferences = _watcher->watch(app::preferencesProvider);
    noteFailure(preferences);
    inputs.preferences = latestOf(preferences);
    // The preferences must be read before this line, as they decide which of the optional lists
    // are watched. A module that is switched off is left unread, so a failure in its budgets,
    // goals or invoices cannot put the page in its error state.
    const DashboardModules modules = dashboardModules(inputs.preferences);
    const auto &accounts = _watcher->watch(app::accountsProvider);
    inputs.balancesKnown = accounts.hasValue();
    inputs.accounts = valueOf(accounts);
    inputs.transactions = valueOf(_watcher->watch(app::latestPaidProvider(toIsoDate(_today))));
    const auto &balances = _watcher->watch(app::balancesProvider);
    // Balances count as known only when both the accounts and their balances have loaded. With
    // accounts present and balances still loading, this is false, and the view can tell an unknown
    // total from a real zero.
    inputs.balancesKnown = inputs.balancesKnown && balances.hasValue();
    inputs.balances = valueOf(balances);
    // A ledger without a value leaves inputs.ledger empty and is not passed to noteFailure, so
    // unlike the lists around it, its failure alone does not replace the page with the error
    // state.
    if (const auto &ledger = _watcher->watch(app::ledgerFiguresProvider); ledger.hasValue()) {
        inputs.ledger = *ledger.latest();
        // Figures made before the month turned: the page holds no entries to sum the new month
        // from, so the figures are folded again for it.
        if (inputs.ledger->month != monthRange(_today)) {
            // The refresh waits for the next turn of the event loop, so it does not change a
            // provider in the middle of this build. With figures for January and _today in
            // February, this build still receives the January figures, and the refreshed ones
            // bring another build. Using this page as the timer's context cancels the call if the
            // page is destroyed first.
            QTimer::singleShot(0, this, [this] { _context.container.refresh(app::ledgerFiguresProvider); });
        }
    }
    inputs.forecast = valueOf(_watcher->watch(app::forecastProvider));
    // The map by id read on the next line is used as a plain value with no error to inspect, so
    // the failure is taken from the list it goes with.
    noteFailure(_watcher->watch(app::categoriesProvider));
    inputs.categories = _watcher->watch(app::categoriesByIdProvider);
    inputs.pending = valueOf(_watcher->watch(app::pendingProvider));
    inputs.dueDates = valueOf(_watcher->watch(app::dueDatesProvider));
    if (modules.budget) {
        inputs.budgets = valueOf(_watcher->watch(app::budgetProgressProvider));
    }
    if (modules.goals) {
        inputs.goals = valueOf(_watcher->watch(app::goalProgressProvider));
    }
    if (modules.cards) {
        inputs.payableInvoices = valueOf(_watcher->watch(app::payableInvoicesProvider));
        inputs.cards = valueOf(_watcher->watch(app::cardsProvider));
        inputs.invoices = valueOf(_watcher->watch(app::invoicesProvider));
    }
    // Kept as members because the entry tiles need them after this function has returned, when
    // fillSections runs.
    _categories = inputs.categories;
    _accountsById = _watcher->watch(app::accountsByIdProvider);
    _cardsById = _watcher->watch(app::cardsByIdProvider);
    return inputs;
}

void DashboardPage::render()
{
    // Dropping the old watches first makes the set match what this build reads. Without it, a
    // module switched off since the last build would go on causing rebuilds.
    _watcher->clear();
    _failure = nullptr;
    try {
        _view = buildDashboard(readInputs());
    } catch (...) {
        // The profile is closing: the shell and this page are on their way out.
        return;
    }
    // Has to follow readInputs(), because it is given the watcher and there would be no watches in
    // it before then.
    _notice = app::unreadableRowsNotice(*_watcher);
    // A list that failed before it had rows would show as zero balances and empty sections.
    _scroll->setVisible(!_failure);
    // On failure the old sections stay in the hidden scroll area and the next good build replaces
    // them. The error widget is created at the first failure and then reused. _view has already
    // been replaced at this point, so view() does not describe the sections left from the earlier
    // build.
    if (_failure) {
        if (_error == nullptr) {
            _error = new ui::ErrorState;
            layout()->addWidget(_error);
        }
        _error->setError(QStringLiteral("Erro ao carregar os dados do perfil: ") + ui::userMessage(_failure),
                         [this] { retryFailedLists(); });
        _error->show();
        return;
    }
    if (_error != nullptr) {
        _error->hide();
    }
    _header->setView(_view.header);
    _shortcuts->setShortcuts(_view.shortcuts);
    fillBanners();
    fillSections();
}

void DashboardPage::retryFailedLists()
{
    app::retryFailedLists(_context.container);
    // The newest entries come from a provider keyed by day, so they are retried here separately
    // from the shared lists. _today is still the day of the last build, which gives the same key
    // the page is watching. isAlive() is asked first, so read() is called only for a provider that
    // is already running.
    const auto latest = app::latestPaidProvider(toIsoDate(_today));
    if (_context.container.isAlive(latest) && _context.container.read(latest).hasError()) {
        _context.container.refresh(latest.resolve(_context.container));
    }
}

// Banners appear in a fixed order: the notice about unreadable rows, the backup reminder, then the
// bills due soon. Each is added only when the last build calls for it.
void DashboardPage::fillBanners()
{
    clearLayout(_banners);
    if (!_notice.isEmpty()) {
        auto *notice = new ui::NoticeBanner;
        notice->setText(_notice);
        _banners->addWidget(notice);
    }
    if (_view.backupReminder) {
        auto *reminder = new BackupReminder(_view.backupReminder->days);
        connect(reminder, &BackupReminder::backupRequested, this, [this] { _context.router.go(QStringLiteral("/backup")); });
        _banners->addWidget(reminder);
    }
    // The install tip has nothing to offer a program installed on the desktop, so it takes no room.
    if (_view.dueSoon) {
        auto *banner = new DueSoonBanner(*_view.dueSoon);
        connect(banner, &DueSoonBanner::tapped, this, [this](const QString &path) { _context.router.go(path); });
        _banners->addWidget(banner);
    }
}

void DashboardPage::fillSections()
{
    clearLayout(_sections);
    // Recorded at the moment the sections are built, since resizeEvent compares against it to
    // decide whether they need building again.
    _twoColumns = ui::isWide(this);
    // A builder returns null when its section has nothing to show; the loops below skip those, so
    // no empty gap is left. The new sections have no parent until one of the layouts takes them,
    // so each non-null one must be added in both branches.
    QWidget *upcoming = upcomingSection();
    QWidget *budget = budgetSection();
    QWidget *accounts = accountsSection();
    QWidget *cards = cardsSection();
    QWidget *goals = goalsSection();
    QWidget *latest = latestSection();
    if (!_twoColumns) {
        _sections->setSpacing(16);
        for (QWidget *part : {upcoming, budget, accounts, cards, goals, latest}) {
            if (part != nullptr) {
                _sections->addWidget(part);
            }
        }
        return;
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(columnGap);
    auto addColumn = [row](std::initializer_list<QWidget *> parts, int stretch) {
        auto *column = new QVBoxLayout;
        column->setSpacing(16);
        for (QWidget *part : parts) {
            if (part != nullptr) {
                column->addWidget(part);
            }
        }
        // Takes up the spare height of the shorter column, so its sections stay at the top instead
        // of being spread out.
        column->addStretch(1);
        row->addLayout(column, stretch);
    };
    // The stretch factors share the width 5 to 6. Of 1100 pixels, 1076 remain after the gap of 24,
    // giving about 489 on the left and 587 on the right. The order differs from the single column,
    // where the upcoming bills come before the accounts.
    addColumn({accounts, cards, goals}, 5);
    addColumn({upcoming, budget, latest}, 6);
    // Attaching the row to _sections is what gives the sections their parent widget, as the row
    // and its columns belonged to no widget until now.
    _sections->addLayout(row);
}

QWidget *DashboardPage::upcomingSection()
{
    if (!_view.upcoming) {
        return nullptr;
    }
    const UpcomingView &upcoming = *_view.upcoming;
    auto *body = panel();
    for (const InvoiceSummary &invoice : upcoming.invoices) {
        // The id is copied for the click handler, because the invoice lives in _view and the next
        // build replaces it.
        const QString cardId = invoice.card.id;
        body->body()->addWidget(new InvoiceBillTile(invoice, [this, cardId] { _context.router.push(cardDetail(cardId)); }));
    }
    const QString todayText = toIsoDate(_today);
    for (const TransactionRecord &entry : upcoming.entries) {
        auto *tile = new BillTile(entry, billTileView(entry, _categories, _accountsById, todayText, true));
        connect(tile, &BillTile::settleRequested, this, [this](const TransactionRecord &record) {
            // Each bill action is a callable that may be unset, and calling an empty std::function
            // throws. With none set, the tile's signal simply has no effect.
            if (_billActions.settle) {
                _billActions.settle(this, record);
            }
        });
        connect(tile, &BillTile::openRequested, this, [this](const TransactionRecord &record) {
            if (_billActions.open) {
                _billActions.open(this, record);
            }
        });
        body->body()->addWidget(tile);
    }
    if (upcoming.empty()) {
        auto *nothing = new ui::ListTile(QStringLiteral("Nada a pagar por enquanto"),
                                         QStringLiteral("Toque para cadastrar uma conta a pagar."));
        nothing->setObjectName(QStringLiteral("nothingToPay"));
        nothing->setLeadingGlyph(ui::glyphs::event);
        nothing->setClickable(true);
        connect(nothing, &ui::ListTile::clicked, this, [this] {
            if (_billActions.newBill) {
                _billActions.newBill(this);
            }
        });
        body->body()->addWidget(nothing);
    }
    return section(upcoming.title, QStringLiteral("Ver todas"), [this] { _context.router.go(QStringLiteral("/bills")); },
                   body, QStringLiteral("upcomingSection"));
}

QWidget *DashboardPage::budgetSection()
{
    if (_view.budgetAlerts.isEmpty()) {
        return nullptr;
    }
    auto *body = panel();
    for (const BudgetAlert &alert : _view.budgetAlerts) {
        body->body()->addWidget(alertRow(alert));
    }
    return section(QStringLiteral("Orçamento"), QStringLiteral("Ver"), [this] { _context.router.go(QStringLiteral("/planning")); },
                   body, QStringLiteral("budgetSection"));
}

// Unlike most sections this one never returns null: with no accounts it offers a row that opens
// the account form, so there is still a way to start from here.
QWidget *DashboardPage::accountsSection()
{
    auto *body = panel();
    if (_view.accounts.isEmpty()) {
        auto *create = new ui::ListTile(QStringLiteral("Criar uma conta"));
        create->setObjectName(QStringLiteral("createAccount"));
        create->setLeadingGlyph(ui::glyphs::add);
        create->setClickable(true);
        connect(create, &ui::ListTile::clicked, this,
                [this] { ui::startDetached(showAccountForm(this, _context), "dashboard: new account"); });
        body->body()->addWidget(create);
    } else {
        ui::ListRows rows;
        for (qsizetype i = 0; i < _view.accounts.size(); ++i) {
            // accountBalances runs parallel to accounts: entry i holds the balance of account i.
            // The view must keep both lists in the same order and of the same length, or a balance
            // would appear under the wrong account or the index would run past the end.
            rows.append(accountTile(_view.accounts.at(i), _view.accountBalances.at(i)));
        }
        auto *list = fittedList(rows);
        list->setObjectName(QStringLiteral("accountList"));
        list->setAccessibleName(QStringLiteral("Contas"));
        connect(list, &ui::RowListView::rowActivated, this,
                [this](const QString &id) { _context.router.push(accountDetail(id)); });
        body->body()->addWidget(list);
    }
    return section(QStringLiteral("Minhas contas"), QStringLiteral("Ver todas"),
                   [this] { _context.router.go(QStringLiteral("/accounts")); }, body, QStringLiteral("accountsSection"));
}

QWidget *DashboardPage::cardsSection()
{
    if (_view.cards.isEmpty()) {
        return nullptr;
    }
    auto *body = panel();
    for (const CardLine &line : _view.cards) {
        auto *tile = new ui::ListTile(line.name, line.subtitle);
        tile->setObjectName(QStringLiteral("cardLine"));
        // fromRgba keeps the alpha part of the stored colour, which the QColor constructor taking
        // the same number would ignore.
        tile->setLeading(new ui::EntityAvatar(ui::glyphs::creditCard, QColor::fromRgba(line.color), 40));
        // The font is taken from the theme at build time, so it is the rebuild scheduled in
        // event() that brings it up to date after a theme change.
        auto *total = new ui::MoneyText(line.totalCents,
                                        {.font = ui::styled(ui::themeOf(this).text.titleSmall, QFont::DemiBold)});
        tile->setTrailing(total);
        tile->setClickable(true);
        const QString cardId = line.cardId;
        connect(tile, &ui::ListTile::clicked, this, [this, cardId] { _context.router.push(cardDetail(cardId)); });
        body->body()->addWidget(tile);
    }
    return section(QStringLiteral("Meus cartões"), QStringLiteral("Ver todos"),
                   [this] { _context.router.go(QStringLiteral("/cards")); }, body, QStringLiteral("cardsSection"));
}

QWidget *DashboardPage::goalsSection()
{
    if (_view.goals.isEmpty()) {
        return nullptr;
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const GoalProgress &goal : _view.goals) {
        column->addWidget(new GoalCard(goal, true));
    }
    return section(QStringLiteral("Metas em andamento"), QStringLiteral("Ver todas"),
                   [this] { _context.router.go(QStringLiteral("/planning")); }, body, QStringLiteral("goalsSection"));
}

// Present even without entries, when it shows the empty state from noTransactions() in the same
// kind of panel.
QWidget *DashboardPage::latestSection()
{
    QWidget *body = nullptr;
    if (_view.latest.isEmpty()) {
        auto *card = panel();
        card->body()->addWidget(noTransactions());
        body = card;
    } else {
        auto *card = panel();
        auto *list = new TransactionListView;
        list->setObjectName(QStringLiteral("latestEntries"));
        list->setAccessibleName(QStringLiteral("Últimos lançamentos"));
        list->setEntries(_view.latest, {_categories, _accountsById, _cardsById}, std::nullopt, _today, false);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The same height rule as in fittedList, repeated because this list fills itself through
        // setEntries. It has no scroll bar of its own either, so the height must follow the number
        // of entries.
        list->setFixedHeight(static_cast<int>(_view.latest.size()) * list->rowHeight() + 4);
        card->body()->addWidget(list);
        body = card;
    }
    return section(QStringLiteral("Últimos lançamentos"), QStringLiteral("Ver todos"),
                   [this] { _context.router.go(QStringLiteral("/transactions")); }, body, QStringLiteral("latestSection"));
}

// A shortcut with a path always navigates, whatever its kind. Only one without a path opens the
// transaction form, and the pix kind then preselects that payment method while the others leave
// the form's defaults.
void DashboardPage::runShortcut(const Shortcut &shortcut)
{
    if (!shortcut.path.isEmpty()) {
        _context.router.go(shortcut.path);
        return;
    }
    TransactionFormArgs args;
    if (shortcut.kind == ShortcutKind::pix) {
        args.paymentMethod = PaymentMethod::pix;
    }
    ui::startDetached(showTransactionForm(this, _context, std::move(args)), "dashboard: shortcut");
}

// The catch covers reading the session provider, which throws before any task exists. The page is
// passed as a QPointer because the switcher runs detached and may outlast it.
void DashboardPage::openProfileSwitcher()
{
    try {
        ui::startDetached(switchProfiles(QPointer<QWidget>(this), _context.container.read(app::sessionProvider)),
                           "dashboard: profiles");
    } catch (...) {
        // No session in this run: nothing to switch to.
    }
}

void DashboardPage::lockNow()
{
    try {
        ui::startDetached(_context.container.read(app::sessionProvider)->lock(), "dashboard: lock");
    } catch (...) {
        // No session in this run: nothing to lock.
    }
}

}  // namespace vorlek::features
