#include "features/accounts/account_detail_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "features/accounts/account_form.h"
#include "features/accounts/account_view.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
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
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int avatarSize = 52;

QWidget *pageOf(const ui::FlowGuard &guard)
{
    return qobject_cast<QWidget *>(guard.owner());
}

QCoro::Task<void> editFlow(ui::FlowGuard guard, app::AppContext *context, Account account)
{
    co_await showAccountForm(pageOf(guard), *context, account);
}

QCoro::Task<void> entryFlow(ui::FlowGuard guard, app::AppContext *context, TransactionFormArgs args)
{
    co_await showTransactionForm(pageOf(guard), *context, args);
}

QCoro::Task<void> archiveFlow(ui::FlowGuard guard, std::shared_ptr<AccountsRepository> repository, Account account)
{
    co_await repository->setArchived(account.id, !account.archived);
    guard.check();
    ui::showMessage(pageOf(guard), archiveMessage(account.archived));
}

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
    if (context->router.canPop()) {
        context->router.pop();
    }
    ui::showMessage(window, QStringLiteral("Conta excluída."));
}

}  // namespace

AccountDetailPage::AccountDetailPage(app::AppContext &context, QString id, QWidget *parent)
    : ui::PageScaffold(QString(), 760, parent),
      _context(context),
      _id(std::move(id)),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this)),
      _model(new ui::RowListModel(this)),
      _list(new ui::RowListView),
      _header(new QWidget),
      _card(new ui::Card),
      _avatarSlot(new QWidget),
      _type(new ui::Label),
      _balance(new ui::AnimatedMoney(0)),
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
    _avatarSlot->setFixedSize(avatarSize, avatarSize);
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

    _list->setModel(_model);
    connect(_list, &ui::RowListView::rowActivated, this, &AccountDetailPage::openEntry);
    setListBody(_list);
    setEmptyState(noTransactions(QStringLiteral("Esta conta ainda não tem lançamentos.")));

    auto *fab = new ui::FloatingActionButton(ui::glyphs::add);
    fab->setObjectName(QStringLiteral("newEntryButton"));
    fab->setToolTip(QStringLiteral("Novo lançamento nesta conta"));
    connect(fab, &QAbstractButton::clicked, this, &AccountDetailPage::newEntry);
    _fab = fab;
    setFloatingButton(fab);

    setRender([this] { render(); });
    setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    render();
}

void AccountDetailPage::render()
{
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &byId = _watcher->watch(app::accountsByIdProvider);
    const auto &accounts = _watcher->watch(app::accountsProvider);
    const auto &balances = _watcher->watch(app::balancesProvider);
    const auto &transactions = _watcher->watch(app::transactionsProvider);
    const auto &categories = _watcher->watch(app::categoriesByIdProvider);
    const auto &cards = _watcher->watch(app::cardsByIdProvider);
    const QDate today = _context.container.read(app::clockProvider)->today();

    if (const std::exception_ptr failure = app::failureWithoutValue(accounts, balances, transactions)) {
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
        if (!accounts.hasValue()) {
            showLoading();
        } else {
            showNotFound(QStringLiteral("Conta não encontrada"), QStringLiteral("Ela pode ter sido excluída."));
        }
        return;
    }
    _account = *found;
    _entries = accountEntries(transactions.valueOr(), _id);
    setTitle(_account->name);
    _header->show();
    setActionsVisible(true);
    _fab->setVisible(!_account->archived);
    _archiveAction->setText(_account->archived ? QStringLiteral("Reativar") : QStringLiteral("Arquivar"));
    renderHeader(*_account, balances.valueOr().value(_id), hasPending(_entries));

    const TransactionLookups lookups{.categories = categories, .accounts = byId, .cards = cards};
    _model->setRows(groupedTransactions(_entries, lookups, _id, today));
    if (_entries.isEmpty()) {
        showEmpty();
    } else {
        showContent();
    }
}

void AccountDetailPage::renderHeader(const Account &account, qint64 balance, bool pending)
{
    delete _avatar;
    _avatar = ui::EntityAvatar::fromKey(account.color, account.icon, avatarSize);
    _avatarSlot->layout()->addWidget(_avatar);
    _type->setText(label(account.type));
    _balance->setCents(balance);
    _balance->setColor(balance < 0 ? ui::ThemeColor(&ui::FinanceColors::expense) : ui::ThemeColor());
    _archived->setVisible(account.archived);
    _pendingNote->setVisible(pending);
}

// A missing account leaves the bar empty.
void AccountDetailPage::setActionsVisible(bool visible)
{
    _hideValues->setVisible(visible);
    _edit->setVisible(visible);
    if (auto *more = qobject_cast<QWidget *>(overflowMenu()->parent())) {
        more->setVisible(visible);
    }
}

void AccountDetailPage::editAccount()
{
    if (!_account) {
        return;
    }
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
    if (!_account || _account->archived) {
        return;
    }
    ui::runGuarded(this, [context = &_context, id = _id](ui::FlowGuard guard) {
        return entryFlow(guard, context, TransactionFormArgs{.accountId = id});
    });
}

void AccountDetailPage::openEntry(const QString &id)
{
    for (const TransactionRecord &entry : _entries) {
        if (entry.id == id) {
            ui::runGuarded(this, [context = &_context, entry](ui::FlowGuard guard) {
                return entryFlow(guard, context, TransactionFormArgs{.existing = entry});
            });
            return;
        }
    }
}

}  // namespace vorlek::features
