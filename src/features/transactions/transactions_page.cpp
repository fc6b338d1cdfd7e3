/*
 * Shows the entries of one month, or of all dates, under a header with their sums. Month, filter
 * and search changes only store state and schedule a render. The render turns that state into
 * criteria for EntryWindow, whose signals bring back listings, later pages or an error. Scrolling
 * asks the same window for the pages around the rows on show. Rows, sums and the empty state are
 * taken from a finished listing, so they agree with each other while a newer one runs.
 */
#include "features/transactions/transactions_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/database_provider.h"
#include "app/providers/entry_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/clock.h"
#include "features/transactions/entry_window.h"
#include "features/transactions/transaction_filter_sheet.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/content_width.h"
#include "shared/display/empty_state.h"
#include "shared/display/money_text.h"
#include "shared/display/lazy_row_model.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/render_scheduler.h"
#include "shared/ui/theme_access.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorlek::features {
namespace {

constexpr ui::Glyph filterGlyph{0xe152};
constexpr ui::Glyph filterOffGlyph{0xeb57};
// Given to both the scaffold and the header band, so that the two keep the same width limit.
constexpr int pageWidth = 820;
constexpr int chipIconSize = 20;

// Puts today on day 1, the form in which the page keeps its month: 17 March becomes 1 March.
QDate firstOfThisMonth(const Clock &clock)
{
    const QDate today = clock.today();
    return QDate(today.year(), today.month(), 1);
}

// The filter is taken by value because the coroutine outlives the click that started it. The page
// can go away while the sheet is open, so the guard is checked after the wait and the owner is
// asked for again. A sheet closed without a choice leaves the filter as it was.
QCoro::Task<void> filterFlow(ui::FlowGuard guard, app::AppContext *context, TransactionFilter current)
{
    auto *page = qobject_cast<TransactionsPage *>(guard.owner());
    const std::optional<TransactionFilter> chosen = co_await showFilterSheet(page, *context, current);
    guard.check();
    if (chosen) {
        qobject_cast<TransactionsPage *>(guard.owner())->setFilter(*chosen);
    }
}

}  // namespace

SummaryChip::SummaryChip(const QString &label, ui::Glyph glyph, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _label(new ui::Label(label, &ui::TextTheme::labelMedium)), _amount(new ui::MoneyText(0))
{
    auto *row = new QHBoxLayout(this);
    // The icon is painted, not laid out, so the left margin keeps its place free: 12 + 20 + 8 = 40
    // pixels before the text.
    row->setContentsMargins(12 + chipIconSize + 8, 8, 12, 8);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(_label);
    column->addWidget(_amount);
    // Joining the row gives the label and the amount, made without a parent, to the chip.
    row->addLayout(column, 1);
    applyColors();
}

void SummaryChip::setCents(qint64 cents)
{
    _amount->setCents(cents);
}

// The label and the amount hold the colours they were given and must be told again when the theme
// changes; paintEvent reads the theme each time.
bool SummaryChip::event(QEvent *event)
{
    if (ui::asksForTheme(event)) {
        applyColors();
    }
    return QWidget::event(event);
}

void SummaryChip::applyColors()
{
    const ui::Theme &theme = ui::themeOf(this);
    _label->setCustomColor(theme.finance.onHeader);
    // A copy, so that making it bold leaves the theme's own font alone.
    QFont bold = theme.text.titleSmall;
    bold.setBold(true);
    _amount->setFont(bold);
    _amount->setColor(theme.finance.onHeader);
}

void SummaryChip::paintEvent(QPaintEvent *)
{
    const QColor onHeader = ui::themeOf(this).finance.onHeader;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint is a copy as well: only the box is translucent, and the icon keeps the full colour.
    QColor tint = onHeader;
    tint.setAlphaF(0.14F);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(box, tint);
    // Uses the same 12 and chipIconSize as the constructor's margin, and centres the icon: in a
    // chip 56 high it starts at (56 - 20) / 2 = 18.
    const QRectF icon(12, (height() - chipIconSize) / 2.0, chipIconSize, chipIconSize);
    ui::paintGlyph(painter, icon, _glyph, onHeader, chipIconSize);
}

// Builds the widgets, connects the window and only then renders. The render uses the header, the
// filter button, the clear button and the list without null checks, so it has to stay last.
TransactionsPage::TransactionsPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Lançamentos"), pageWidth, parent),
      _context(context),
      _month(firstOfThisMonth(*context.container.read(app::clockProvider))),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this)),
      _list(new TransactionListView),
      _window(new EntryWindow(this))
{
    setObjectName(QStringLiteral("TransactionsPage"));
    enableSearch(QStringLiteral("Buscar descrição, categoria, conta…"));
    connect(this, &ui::PageScaffold::searchChanged, this, [this] { scheduleRender(); });
    _filterButton = addAction(filterGlyph, QStringLiteral("Filtros"));
    _filterButton->setObjectName(QStringLiteral("filterButton"));
    connect(_filterButton, &QAbstractButton::clicked, this, &TransactionsPage::openFilters);
    appBar()->addActionWidget(new ui::HideValuesButton);
    appBar()->setBottom(buildHeader());

    _clearFilters = new ui::Button(QStringLiteral("Limpar filtros"), ui::Button::Variant::text);
    _clearFilters->setObjectName(QStringLiteral("clearFilters"));
    _clearFilters->setGlyph(filterOffGlyph);
    // A default filter also drops allPeriods, so the list goes back to the month kept in _month.
    // The search text stays.
    connect(_clearFilters, &QAbstractButton::clicked, this, [this] { setFilter(TransactionFilter{}); });
    auto *clearLine = new QWidget;
    auto *clearRow = new QHBoxLayout(clearLine);
    clearRow->setContentsMargins(8, 4, 8, 0);
    clearRow->addWidget(_clearFilters);
    clearRow->addStretch(1);
    setBodyHeader(clearLine);
    _clearFilters->hide();

    _list->setObjectName(QStringLiteral("transactionList"));
    setListBody(_list);
    connect(_window, &EntryWindow::listed, this, &TransactionsPage::showListing);
    connect(_window, &EntryWindow::failed, this, &TransactionsPage::showFailure);
    // Pages count only for the layout they were read for; those of a listing replaced meanwhile
    // are dropped. The change is of kind same because the rows keep their places and only gain
    // their contents.
    connect(_window, &EntryWindow::pagesRead, this, [this](const std::shared_ptr<const EntryLayout> &layout, const EntryWindowRows::Pages &pages) {
        const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
        if (shown && shown->layout() == layout) {
            _list->showRows(shown->withPages(pages), {.kind = ui::RowSourceChange::Kind::same}, shown);
        }
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &TransactionsPage::readShownRows);
    setRender([this] { render(); });
    // The container is captured by reference, so like _context it has to outlive the page.
    setRetryAction([this, &container = context.container] {
        app::retryFailedLists(container);
        scheduleRender();
    });
    // Called directly, not scheduled, so that the page has its first state and its first request
    // when the constructor returns.
    render();
}

// Replaces what this page noted as unreadable with an empty list, while the members that
// noteUnreadable uses still exist.
TransactionsPage::~TransactionsPage()
{
    noteUnreadable({});
}

// Makes the month navigator and the two chips. The month label and the all-periods label share the
// middle of the row, and render shows one of them at a time.
QWidget *TransactionsPage::buildHeader()
{
    auto *band = new QWidget;
    auto *column = new QVBoxLayout(band);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(8);

    auto *navigator = new QHBoxLayout;
    _previous = new ui::IconButton(ui::glyphs::chevronLeft, QStringLiteral("Mês anterior"));
    _previous->setObjectName(QStringLiteral("previousMonth"));
    connect(_previous, &QAbstractButton::clicked, this, [this] { shiftMonth(-1); });
    _next = new ui::IconButton(ui::glyphs::chevronRight, QStringLiteral("Próximo mês"));
    _next->setObjectName(QStringLiteral("nextMonth"));
    connect(_next, &QAbstractButton::clicked, this, [this] { shiftMonth(1); });
    _monthLabel = new ui::Label({}, &ui::TextTheme::titleMedium);
    _monthLabel->setObjectName(QStringLiteral("monthLabel"));
    _monthLabel->setAlignment(Qt::AlignCenter);
    _periodLabel = new ui::Label(QStringLiteral("Todo o período"), &ui::TextTheme::titleMedium);
    _periodLabel->setObjectName(QStringLiteral("allPeriodsLabel"));
    _periodLabel->setAlignment(Qt::AlignCenter);
    // The arrows are hidden over all periods; with their height as its minimum the label keeps the
    // row from shrinking.
    _periodLabel->setMinimumHeight(_previous->sizeHint().height());
    navigator->addWidget(_previous);
    navigator->addWidget(_monthLabel, 1);
    navigator->addWidget(_periodLabel, 1);
    navigator->addWidget(_next);
    column->addLayout(navigator);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    _income = new SummaryChip(QStringLiteral("Entradas"), ui::glyphs::northEast);
    _income->setObjectName(QStringLiteral("incomeChip"));
    _expense = new SummaryChip(QStringLiteral("Saídas"), ui::glyphs::southEast);
    _expense->setObjectName(QStringLiteral("expenseChip"));
    figures->addWidget(_income, 1);
    figures->addWidget(_expense, 1);
    column->addLayout(figures);
    applyHeaderColors();
    return new ui::ContentWidth(band, pageWidth);
}

bool TransactionsPage::event(QEvent *event)
{
    if (ui::asksForTheme(event)) {
        applyHeaderColors();
    }
    return ui::PageScaffold::event(event);
}

// Needs the four navigator widgets to exist, which is why buildHeader calls it at its end.
void TransactionsPage::applyHeaderColors()
{
    const QColor onHeader = ui::themeOf(this).finance.onHeader;
    _previous->setIconColor(onHeader);
    _next->setIconColor(onHeader);
    _monthLabel->setCustomColor(onHeader);
    _periodLabel->setCustomColor(onHeader);
}

// The new filter is readable through filter() at once, while the list keeps its old rows until the
// listing lands; isListing tells when that is over.
void TransactionsPage::setFilter(const TransactionFilter &filter)
{
    _filter = filter;
    scheduleRender();
}

// Moves the month even while all periods are listed, when entryCriteria leaves it out; it counts
// again once allPeriods is off.
void TransactionsPage::shiftMonth(int step)
{
    _month = movedMonth(_month, step);
    scheduleRender();
}

// The sheet starts from a copy of the filter as it was at the click. The page's own filter changes
// only if the flow ends in setFilter.
void TransactionsPage::openFilters()
{
    ui::runGuarded(this, [context = &_context, filter = _filter](ui::FlowGuard guard) { return filterFlow(guard, context, filter); });
}

// Brings the header up to date at once and asks the window for a new listing, whose rows arrive
// later through showListing. The watches are cleared and made again in each run, so a provider no
// longer read stops causing renders.
void TransactionsPage::render()
{
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    TransactionLookups lookups{.categories = _watcher->watch(app::categoriesByIdProvider),
                               .accounts = _watcher->watch(app::accountsByIdProvider),
                               .cards = _watcher->watch(app::cardsByIdProvider)};
    // Read, not watched: a new day shows at the next render that something else causes.
    const QDate today = _context.container.read(app::clockProvider)->today();

    // The period counts too: all periods plus an account give a badge of 2, and the clear button
    // appears for either alone.
    const int active = _filter.activeCount();
    _filterButton->setBadge(active > 0 ? std::optional(active) : std::nullopt);
    _previous->setVisible(!_filter.allPeriods);
    _next->setVisible(!_filter.allPeriods);
    _monthLabel->setVisible(!_filter.allPeriods);
    _monthLabel->setText(navigatorMonthLabel(_month));
    _periodLabel->setVisible(_filter.allPeriods);
    _clearFilters->setVisible(active > 0);

    std::shared_ptr<AppDatabase> database;
    try {
        // Every commit that wrote entries lists again.
        _watcher->watch(app::entriesRevisionProvider);
        database = _watcher->watch(app::databaseProvider);
    } catch (...) {
        // Without a database there is nothing to ask the window for, so the run ends here with the
        // error on show.
        showFailure(std::current_exception());
        return;
    }
    // The filter, the search and the sums run on the database's worker; the rows follow.
    EntryCriteria criteria = entryCriteria(_filter, _month, searchText(), lookups);
    // Moves the lookups away, so the criteria, which copy names from them, have to be made first.
    EntryRowContext rowContext{.lookups = std::move(lookups), .perspectiveAccountId = _filter.accountId, .today = today};
    // Unreadable rows are noted per database. The old notes are withdrawn while _database still
    // points to the old one, and only then is it replaced. A database already gone locks to null
    // and counts as changed too.
    if (_database.lock() != database) {
        noteUnreadable({});
        _database = database;
        _notedUnreadable.clear();
    }
    const auto [first, last] = shownEntries();
    _window->request(std::move(database), std::move(criteria), std::move(rowContext), _list->rowModel()->source(), first, last);
    // The rows on show stay until the new listing lands; before the first, the list is loading.
    if (_list->rows() == nullptr) {
        showLoading();
    }
}

// Widens the visible range by one screen on each side, so short scrolls find their pages read.
// With rows 40 to 51 on show a screen is 12 rows and the result is 28 to 63. The start is kept at
// 0 or above, while the end may pass the last entry.
std::pair<int, int> TransactionsPage::shownEntries() const
{
    // Rows, not entries, but near enough to read the right pages: the headings on a screen are few.
    const int first = std::max(0, _list->indexAt(QPoint(0, 0)).row());
    const int height = _list->viewport()->height();
    const QModelIndex bottom = _list->indexAt(QPoint(0, height - 1));
    // Below the last row (or before any is laid out), a page's worth.
    const int last = bottom.isValid() ? bottom.row() : first + entryPageSize - 1;
    const int screen = last - first + 1;
    return {std::max(0, first - screen), last + screen};
}

// Runs on every scroll step and after each finished listing. Before the first listing the source
// is not an EntryWindowRows, the cast gives null and nothing is asked.
void TransactionsPage::readShownRows()
{
    const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
    if (!shown) {
        return;
    }
    const auto [first, last] = shownEntries();
    _window->readRows(shown, first, last);
}

// A change waits first as a pending render and then as work in the window, so both are asked.
bool TransactionsPage::isListing() const
{
    return _window->isBusy() || renderScheduler()->isPending();
}

// The row ids belong to the database in _database, so they have to be noted before that pointer is
// replaced.
void TransactionsPage::noteUnreadable(std::vector<qint64> rowids)
{
    noteListedUnreadable(_database, this, _notedUnreadable, std::move(rowids));
}

// Takes both kinds of listing. An incomplete one may change the rows only; the sums, the
// unreadable rows and _listReady wait for the complete one.
void TransactionsPage::showListing(const EntryListing &listing)
{
    if (!listing.complete) {
        // The first rows of a new search or filter, while the rest and the sums are read. A page
        // still loading waits for all of it, so that it never shows rows beside sums not made.
        if (_listReady) {
            _list->showRows(listing.rows, listing.change, listing.basis);
            showContent();
        }
        return;
    }
    const EntryKeys &keys = listing.rows->layout()->keys;
    noteUnreadable(keys.unreadable);
    _profileHasEntries = keys.profileHasEntries;
    _listReady = true;
    // A failure before the first listing hides the chips, so they are shown again here.
    _income->setVisible(true);
    _expense->setVisible(true);
    _income->setCents(keys.summary.income);
    _expense->setCents(keys.summary.expense);
    // Pages read since the listing was asked for make another source of the same rows: the
    // change still leads from it.
    std::weak_ptr<const ui::RowSource> basis = listing.basis;
    const auto asked = std::dynamic_pointer_cast<const EntryWindowRows>(basis.lock());
    const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
    // Equal layouts mean the same rows in the same places. If they differ, or the basis has
    // expired, the listing's own basis is passed on.
    if (asked && shown && asked->layout() == shown->layout()) {
        basis = shown;
    }
    _list->showRows(listing.rows, listing.change, basis);
    // Comes after showRows because it decides by the entry count of the rows now in the list.
    showListState();
    // The rows on show once the view has laid the new ones out.
    QMetaObject::invokeMethod(this, &TransactionsPage::readShownRows, Qt::QueuedConnection);
}

// Once a listing has arrived, the chips keep its figures beside the error.
void TransactionsPage::showFailure(const std::exception_ptr &error)
{
    // No sums of a list that failed before it arrived.
    _income->setVisible(_listReady);
    _expense->setVisible(_listReady);
    showError(QStringLiteral("Erro ao carregar lançamentos: ") + ui::userMessage(error));
}

// An empty state is shown only for rows that exist and list no entry; a list without rows yet
// counts as content.
void TransactionsPage::showListState()
{
    if (_list->rows() == nullptr || _list->rows()->entryCount() > 0) {
        showContent();
        return;
    }
    const std::optional<QString> message = emptyListMessage(_profileHasEntries);
    // The outer optional is unset until an empty state has been built; the inner one is unset for
    // a profile without entries. Comparing both keeps that case apart from nothing built so far.
    if (!_emptyShown || *_emptyShown != message) {
        setEmptyState(noTransactions(message));
        _emptyShown = message;
    }
    showEmpty();
}

}  // namespace vorlek::features
