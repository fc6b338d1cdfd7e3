/*
 * Shows one account: a card with its balance under the title, and its entries in a list read page
 * by page. render() runs again whenever a watched provider changes; it picks the page's state,
 * fills the header and passes the listing's inputs on. _window answers later through its signals,
 * and those handlers put rows, pages or an error on the page. _listedWith remembers the inputs
 * last asked for, so that a render with equal inputs asks for nothing. _account is the record last
 * rendered, empty while there is none to act on, and the actions work on copies of it in guarded
 * coroutines.
 */
#include "features/accounts/account_detail_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/database_provider.h"
#include "app/providers/entry_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "features/accounts/account_form.h"
#include "features/accounts/account_view.h"
#include "features/transactions/entry_window.h"
#include "features/transactions/transaction_form.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/money_text.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/card.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/overflow_menu.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int avatarSize = 52;

// Gives null when the guard's owner is not a widget. The flows call it again after a wait instead
// of holding a page pointer across it.
QWidget *pageOf(const ui::FlowGuard &guard)
{
    return qobject_cast<QWidget *>(guard.owner());
}

// The flows are plain functions with by-value parameters because a coroutine keeps its parameters
// in its own frame. What a lambda captures would be gone with the lambda, while the form may still
// be open.
QCoro::Task<void> editFlow(ui::FlowGuard guard, app::AppContext *context, Account account)
{
    co_await showAccountForm(pageOf(guard), *context, account);
}

QCoro::Task<void> entryFlow(ui::FlowGuard guard, app::AppContext *context, TransactionFormArgs args)
{
    co_await showTransactionForm(pageOf(guard), *context, args);
}

// Writes the opposite of the flag as it stood at the press, and gives the message the old flag:
// for an active account it stores true and calls archiveMessage(false). Sharing the repository
// keeps it alive during the write.
QCoro::Task<void> archiveFlow(ui::FlowGuard guard, std::shared_ptr<AccountsRepository> repository, Account account)
{
    co_await repository->setArchived(account.id, !account.archived);
    guard.check();
    ui::showMessage(pageOf(guard), archiveMessage(account.archived));
}

// Waits twice, for the answer and for the removal, and checks the guard after each wait before it
// goes on. A false result from remove() leaves the page open, with archiving offered instead.
QCoro::Task<void> deleteFlow(ui::FlowGuard guard, app::AppContext *context, Account account)
{
    const bool confirmed = co_await ui::confirm(pageOf(guard), {.title = QStringLiteral("Excluir conta?"),
                                                                .message = deleteConfirmMessage(account),
                                                                .confirmLabel = QStringLiteral("Excluir"),
                                                                .destructive = true});
    guard.check();
    if (!confirmed) {
        co_return;
    }
    const auto repository = context->container.read(app::accountsRepoProvider);
    const bool removed = co_await repository->remove(account.id);
    guard.check();
    QWidget *page = pageOf(guard);
    if (!removed) {
        ui::showMessage(page, QStringLiteral("Esta conta tem lançamentos e não pode ser excluída. Você pode arquivá-la."));
        co_return;
    }
    // The message goes to the window, which outlives the page the router is about to drop.
    QWidget *window = page->window();
    // With nothing to go back to, the page stays open and render() shows it as not found once the
    // loaded accounts no longer hold the id.
    if (context->router.canPop()) {
        context->router.pop();
    }
    ui::showMessage(window, QStringLiteral("Conta excluída."));
}

}  // namespace

// Builds the widgets once; later renders only fill, show or hide them, except the avatar, which is
// made anew each time.
AccountDetailPage::AccountDetailPage(app::AppContext &context, QString id, QWidget *parent)
    : ui::PageScaffold(QString(), 760, parent),
      _context(context),
      _id(std::move(id)),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this)),
      _list(new TransactionListView),
      _window(new EntryWindow(this)),
      _header(new QWidget),
      _card(new ui::Card),
      _avatarSlot(new QWidget),
      _type(new ui::Label),
      _balance(new ui::AnimatedMoney(std::nullopt)),
      _archived(new ui::Label(QStringLiteral("Arquivada"))),
      _pendingNote(new ui::Label(QStringLiteral("Lançamentos pendentes não alteram o saldo até serem efetivados."),
                                 &ui::TextTheme::bodySmall))
{
    setObjectName(QStringLiteral("AccountDetailPage"));
    setBackVisible(true);
    connect(this, &ui::PageScaffold::backRequested, this, [this] {
        if (_context.router.canPop()) {
            _context.router.pop();
        }
    });
    _hideValues = new ui::HideValuesButton;
    appBar()->addActionWidget(_hideValues);
    _edit = addAction(ui::glyphs::edit, QStringLiteral("Editar"));
    connect(_edit, &QAbstractButton::clicked, this, &AccountDetailPage::editAccount);
    _archiveAction = addOverflowItem(ui::glyphs::archive, QStringLiteral("Arquivar"));
    connect(_archiveAction, &QAction::triggered, this, &AccountDetailPage::toggleArchived);
    _deleteAction = addOverflowItem(ui::glyphs::deleteForever, QStringLiteral("Excluir"), true);
    connect(_deleteAction, &QAction::triggered, this, &AccountDetailPage::deleteAccount);

    // The account's card and the pending note sit under the title, above the painted entries.
    auto *headerLayout = new QVBoxLayout(_header);
    headerLayout->setContentsMargins(16, 8, 16, 8);
    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(16, 16, 16, 16);
    cardRow->setSpacing(16);
    // The fixed size holds the avatar's place while the slot is empty, so the figures beside it do
    // not shift.
    _avatarSlot->setFixedSize(avatarSize, avatarSize);
    // The layout installs itself on the slot, which then owns it; renderHeader() reaches it
    // through layout().
    new QVBoxLayout(_avatarSlot);
    _avatarSlot->layout()->setContentsMargins(0, 0, 0, 0);
    cardRow->addWidget(_avatarSlot);
    auto *figures = new QVBoxLayout;
    figures->setSpacing(2);
    figures->addWidget(_type);
    _balance->setObjectName(QStringLiteral("accountBalance"));
    figures->addWidget(_balance);
    _archived->setColorRole(&ui::ColorScheme::tertiary);
    figures->addWidget(_archived);
    cardRow->addLayout(figures, 1);
    _card->body()->addLayout(cardRow);
    headerLayout->addWidget(_card);
    _pendingNote->setObjectName(QStringLiteral("pendingNote"));
    // The note lies on the header band, below the card.
    _pendingNote->setCustomColor(&ui::FinanceColors::onHeader);
    _pendingNote->setWordWrap(true);
    headerLayout->addWidget(_pendingNote);
    _header->setMaximumWidth(contentWidth());
    appBar()->setBottom(_header);

    // A row opens its entry's form by itself.
    _list->setObjectName(QStringLiteral("accountEntries"));
    setListBody(_list);
    connect(_window, &EntryWindow::listed, this, &AccountDetailPage::showListing);
    connect(_window, &EntryWindow::failed, this, &AccountDetailPage::showFailure);
    // Pages are taken only when they belong to the very layout object on show. Pages read for a
    // listing that has since been replaced are dropped, since their positions would not fit the
    // new rows.
    connect(_window, &EntryWindow::pagesRead, this, [this](const std::shared_ptr<const EntryLayout> &layout, const EntryWindowRows::Pages &pages) {
        const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
        if (shown && shown->layout() == layout) {
            _list->showRows(shown->withPages(pages), {.kind = ui::RowSourceChange::Kind::same}, shown);
        }
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &AccountDetailPage::readShownRows);
    setEmptyState(noTransactions(QStringLiteral("Esta conta ainda não tem lançamentos.")));

    auto *fab = new ui::FloatingActionButton(ui::glyphs::add);
    fab->setObjectName(QStringLiteral("newEntryButton"));
    fab->setToolTip(QStringLiteral("Novo lançamento nesta conta"));
    connect(fab, &QAbstractButton::clicked, this, &AccountDetailPage::newEntry);
    _fab = fab;
    setFloatingButton(fab);

    setRender([this] { render(); });
    // Without the reset, a retry with unchanged inputs would be taken for a repeat and list
    // nothing.
    setRetryAction([this, &container = context.container] {
        app::retryFailedLists(container);
        _listedWith.reset();
        scheduleRender();
    });
    // The first render comes last, since it fills the widgets made above and asks for a listing
    // whose answers need the connections above.
    render();
}

AccountDetailPage::~AccountDetailPage()
{
    noteUnreadable({});
}

// The lookups count because the rows are made with them: a changed category or card must list
// again even at the same revision. The cheap values come first, so the lookups are compared only
// when those agree.
bool AccountDetailPage::ListedWith::operator==(const ListedWith &other) const
{
    return revision == other.revision && database == other.database && today == other.today
           && lookups.categories == other.lookups.categories && lookups.accounts == other.lookups.accounts
           && lookups.cards == other.lookups.cards;
}

// Drops the old watches and registers anew what it reads. The lists are watched before the early
// returns, so a page that shows an error or a missing account still hears of their next change.
void AccountDetailPage::render()
{
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &byId = _watcher->watch(app::accountsByIdProvider);
    const auto &accounts = _watcher->watch(app::accountsProvider);
    const auto &balances = _watcher->watch(app::balancesProvider);
    const auto &categories = _watcher->watch(app::categoriesByIdProvider);
    const auto &cards = _watcher->watch(app::cardsByIdProvider);
    // Reading the clock registers no watch. A new day is seen at the next render, where the other
    // date makes the inputs differ and the entries are listed again.
    const QDate today = _context.container.read(app::clockProvider)->today();

    std::exception_ptr failure = app::failureWithoutValue(accounts, balances);
    std::shared_ptr<AppDatabase> database;
    quint64 revision = 0;
    // These two report failure by throwing, so it is caught here and takes the same path as a
    // failed list. The database may then still be null, but the return below comes before it is
    // used.
    try {
        // Every commit that wrote entries lists again.
        revision = _watcher->watch(app::entriesRevisionProvider);
        database = _watcher->watch(app::databaseProvider);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without an account the edit, archive, delete and new entry handlers return at once, even
        // if one is triggered while its button is hidden.
        _account.reset();
        _header->hide();
        _fab->hide();
        setActionsVisible(false);
        showError(QStringLiteral("Erro ao carregar a conta: ") + ui::userMessage(failure));
        return;
    }
    const auto found = byId.constFind(_id);
    if (found == byId.constEnd()) {
        _account.reset();
        setTitle(QString());
        _header->hide();
        _fab->hide();
        setActionsVisible(false);
        // An id missing from the map proves nothing until the accounts have loaded; only then is
        // the account reported as not found.
        if (!accounts.hasValue()) {
            showLoading();
        } else {
            showNotFound(QStringLiteral("Conta não encontrada"), QStringLiteral("Ela pode ter sido excluída."));
        }
        return;
    }
    _account = *found;
    setTitle(_account->name);
    _header->show();
    setActionsVisible(true);
    _fab->setVisible(!_account->archived);
    _archiveAction->setText(_account->archived ? QStringLiteral("Reativar") : QStringLiteral("Arquivar"));
    // Balances that have not loaded give no value, and the amount stays as it is. Loaded balances
    // without this id give 0.
    renderHeader(*_account, balances.hasValue() ? std::optional(balances.valueOr().value(_id)) : std::nullopt);

    // The database pointer in here serves only to tell one database from another. It is taken
    // before the move below empties the shared pointer, which travels beside it to the listing.
    ListedWith with{.revision = revision,
                    .database = database.get(),
                    .today = today,
                    .lookups = {.categories = categories, .accounts = byId, .cards = cards}};
    listEntries(std::move(database), std::move(with));
    // The rows on show stay until the new listing lands.
    showListState();
}

// Runs after a render and after rows land, whichever comes last. No rows yet means loading; an
// empty listing that is not known to be whole changes nothing on the page.
void AccountDetailPage::showListState()
{
    if (_list->rows() == nullptr) {
        showLoading();
    } else if (_list->rows()->entryCount() > 0) {
        showContent();
    } else if (_listReady) {
        // The first rows of a listing come early only when there are some: only the whole one
        // says that the account has none.
        showEmpty();
    }
}

// Asks for a listing unless the last one had the same inputs. An empty _listedWith equals no
// inputs, so the first call and the one after a failure or a retry go through.
void AccountDetailPage::listEntries(std::shared_ptr<AppDatabase> database, ListedWith with)
{
    // A render for the balance or the header alone lists nothing new.
    if (_listedWith == with) {
        return;
    }
    // _database is a weak pointer, so the page does not keep a replaced database alive. The empty
    // list must go out before the new database is stored, because noteUnreadable() reports against
    // _database.
    if (_database.lock() != database) {
        noteUnreadable({});
        _database = database;
        _notedUnreadable.clear();
    }
    // Copies the lookups and the date out of `with` before it is moved from on the next line.
    EntryRowContext rowContext{.lookups = with.lookups, .perspectiveAccountId = _id, .today = with.today};
    _listedWith = std::move(with);
    // The range on view goes along with the request, as does the source on show, from which the
    // change to the new rows starts.
    const auto [first, last] = rowsAroundShown(*_list);
    _window->request(std::move(database), EntryCriteria{.accountId = _id}, std::move(rowContext), _list->rowModel()->source(),
                     first, last);
}

// Can run more than once for a request: first with the early rows, then with the complete listing.
void AccountDetailPage::showListing(const EntryListing &listing)
{
    const EntryKeys &keys = listing.rows->layout()->keys;
    // With three pending entries far down the list, the early rows may count 0. The note then
    // keeps its last state, and only the complete count can take it away.
    if (listing.complete) {
        noteUnreadable(keys.unreadable);
        _listReady = true;
        _anyPending = keys.pendingCount > 0;
    } else {
        // The first rows alone can tell only that some entry is pending.
        _anyPending = _anyPending || keys.pendingCount > 0;
    }
    _pendingNote->setVisible(_anyPending);
    // Pages read since the listing was asked for make another source of the same rows: the
    // change still leads from it.
    std::weak_ptr<const ui::RowSource> basis = listing.basis;
    // If the source asked from is gone, or its layout is not the one on show, the listing's own
    // basis is passed on unchanged.
    const auto asked = std::dynamic_pointer_cast<const EntryWindowRows>(basis.lock());
    const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
    if (asked && shown && asked->layout() == shown->layout()) {
        basis = shown;
    }
    _list->showRows(listing.rows, listing.change, basis);
    // Without an account the page shows an error, loading or the not-found text, which late rows
    // must not replace. The rows are kept in the list all the same, for the render that finds the
    // account.
    if (_account) {
        showListState();
    }
    // The rows on show once the view has laid the new ones out.
    QMetaObject::invokeMethod(this, &AccountDetailPage::readShownRows, Qt::QueuedConnection);
}

void AccountDetailPage::showFailure(const std::exception_ptr &error)
{
    // The next render lists again, and so does "Tentar novamente".
    _listedWith.reset();
    showError(QStringLiteral("Erro ao carregar a conta: ") + ui::userMessage(error));
}

// Runs on each scroll step and after each listing. It hands over the source on show, so that the
// pages come back with a layout the pagesRead handler can match; before the first listing there is
// nothing to read.
void AccountDetailPage::readShownRows()
{
    const auto shown = std::dynamic_pointer_cast<const EntryWindowRows>(_list->rowModel()->source());
    if (!shown) {
        return;
    }
    const auto [first, last] = rowsAroundShown(*_list);
    _window->readRows(shown, first, last);
}

// Takes the full set of the listing's unreadable rows, not additions to it; an empty list stands
// for none, as when the page closes or the database changes.
void AccountDetailPage::noteUnreadable(std::vector<qint64> rowids)
{
    noteListedUnreadable(_database, this, _notedUnreadable, std::move(rowids));
}

void AccountDetailPage::renderHeader(const Account &account, std::optional<qint64> balance)
{
    // Deleting the old avatar also takes it out of the slot's layout, so the slot never holds two.
    delete _avatar;
    _avatar = ui::EntityAvatar::fromKey(account.color, account.icon, avatarSize);
    _avatarSlot->layout()->addWidget(_avatar);
    _type->setText(label(account.type));
    // While the balances load, the amount on show stays as it is.
    if (balance) {
        _balance->setCents(*balance);
    }
    // Only a balance below zero takes the expense colour, from -1 cent on; 0 and a balance not yet
    // known take the default.
    _balance->setColor(balance.value_or(0) < 0 ? ui::ThemeColor(&ui::FinanceColors::expense) : ui::ThemeColor());
    _archived->setVisible(account.archived);
    _pendingNote->setVisible(_anyPending);
}

// A missing account leaves the bar empty.
void AccountDetailPage::setActionsVisible(bool visible)
{
    _hideValues->setVisible(visible);
    _edit->setVisible(visible);
    // The archive and delete items are reached through the menu's parent widget, so hiding that
    // hides both.
    if (auto *more = qobject_cast<QWidget *>(overflowMenu()->parent())) {
        more->setVisible(visible);
    }
}

void AccountDetailPage::editAccount()
{
    if (!_account) {
        return;
    }
    // The flow gets its own copy of the account, since a render may replace or clear _account
    // while the form is open.
    ui::runGuarded(this, [context = &_context, account = *_account](ui::FlowGuard guard) {
        return editFlow(guard, context, account);
    });
}

void AccountDetailPage::toggleArchived()
{
    if (!_account) {
        return;
    }
    ui::runGuarded(this, [repository = _context.container.read(app::accountsRepoProvider), account = *_account](
                             ui::FlowGuard guard) { return archiveFlow(guard, repository, account); });
}

void AccountDetailPage::deleteAccount()
{
    if (!_account) {
        return;
    }
    ui::runGuarded(this, [context = &_context, account = *_account](ui::FlowGuard guard) {
        return deleteFlow(guard, context, account);
    });
}

void AccountDetailPage::newEntry()
{
    // Repeats the rule behind the hidden button: an archived account takes no new entry from this
    // page.
    if (!_account || _account->archived) {
        return;
    }
    ui::runGuarded(this, [context = &_context, id = _id](ui::FlowGuard guard) {
        return entryFlow(guard, context, TransactionFormArgs{.accountId = id});
    });
}

}  // namespace vorlek::features
