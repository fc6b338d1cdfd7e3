/*
 * Shows the total balance in the app bar and the accounts in two cards, the archived ones folded
 * behind a toggle. The constructor builds the widgets once; from then on `render` decides what
 * they show, from the accounts and balances it watches through the `ProviderWatcher`. The
 * watcher's callback and the toggle do not touch the widgets but schedule a render. Activating a
 * row pushes that account's detail page, and both create buttons open the same form.
 */
#include "features/accounts/accounts_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "features/accounts/account_form.h"
#include "features/accounts/account_view.h"
#include "features/accounts/accounts_feature.h"
#include "shared/display/empty_state.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/theme_access.h"

#include <QVBoxLayout>

namespace vorlek::features {

namespace {

constexpr int totalBandHeight = 78;

// The font is copied from the theme, so making it bold leaves the theme's own unchanged.
QFont totalFont()
{
    QFont font = ui::themeOf(nullptr).text.headlineSmall;
    font.setBold(true);
    return font;
}

// Awaiting the form keeps the guarded flow of `openNewForm` running until the form closes.
QCoro::Task<void> openForm(ui::FlowGuard guard, app::AppContext *context)
{
    co_await showAccountForm(qobject_cast<QWidget *>(guard.owner()), *context);
}

// A list inside a card: as high as its rows, the page scrolls it.
ui::RowListView *cardList(ui::RowListModel *model)
{
    auto *list = new ui::RowListView;
    list->setModel(model);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With rows 56 pixels high, three rows give a height of 168, and an empty model gives 0.
    auto fit = [list, model] { list->setFixedHeight(list->rowHeight() * model->rowCount()); };
    // These three signals refit the list whenever its row count changes. Without them it would
    // keep its first height, and rows beyond that would be cut off with no scroll bar to reach
    // them. The list is the receiver, so its deletion ends the connections.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, fit);
    // Sets the height for the rows the model has now, which no signal will announce.
    fit();
    return list;
}

}  // namespace

AccountsPage::AccountsPage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Contas"), 760, parent),
      _context(context),
      _watcher(new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this)),
      _totalCaption(new ui::Label(QStringLiteral("Saldo total"))),
      _total(new ui::AnimatedMoney(std::nullopt, totalFont())),
      _active(new ui::RowListModel(this)),
      _archived(new ui::RowListModel(this)),
      _activeList(cardList(_active)),
      _archivedList(cardList(_archived)),
      _allArchived(new ui::Label(QStringLiteral("Todas as contas estão arquivadas."))),
      _toggle(new ui::Button(QString(), ui::Button::Variant::text)),
      _archivedCard(new ui::Card)
{
    setObjectName(QStringLiteral("AccountsPage"));
    appBar()->addActionWidget(new ui::HideValuesButton);

    auto *band = new QWidget;
    band->setFixedHeight(totalBandHeight);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(16, 8, 16, 12);
    bandLayout->setSpacing(2);
    bandLayout->addStretch();
    bandLayout->addWidget(_totalCaption);
    _total->setObjectName(QStringLiteral("totalBalance"));
    bandLayout->addWidget(_total);
    appBar()->setBottom(band);
    _totalCaption->setObjectName(QStringLiteral("totalCaption"));
    _totalCaption->setCustomColor([](const ui::Theme &theme) { return ui::withOpacity(theme.finance.onHeader, 0.85); });
    _total->setColor(&ui::FinanceColors::onHeader);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *activeCard = new ui::Card;
    _activeList->setAccessibleName(QStringLiteral("Contas"));
    _archivedList->setAccessibleName(QStringLiteral("Contas arquivadas"));
    activeCard->body()->addWidget(_activeList);
    _allArchived->setContentsMargins(16, 16, 16, 16);
    activeCard->body()->addWidget(_allArchived);
    column->addWidget(activeCard);
    _toggle->setObjectName(QStringLiteral("archivedToggle"));
    connect(_toggle, &QAbstractButton::clicked, this, [this] { setShowArchived(!_showArchived); });
    column->addWidget(_toggle, 0, Qt::AlignLeft);
    _archivedCard->body()->addWidget(_archivedList);
    column->addWidget(_archivedCard);
    // Takes up the spare height, so that the cards stay at the top when there are few accounts.
    column->addStretch();
    setBody(content);
    // Both lists report the activated row by its id, which `accountTile` set to the account's own
    // id.
    for (ui::RowListView *list : {_activeList, _archivedList}) {
        connect(list, &ui::RowListView::rowActivated, this, &AccountsPage::openDetail);
    }

    auto *createButton = new ui::Button(QStringLiteral("Criar conta"));
    createButton->setGlyph(ui::glyphs::add);
    connect(createButton, &QAbstractButton::clicked, this, &AccountsPage::openNewForm);
    setEmptyState(new ui::EmptyState(ui::glyphs::accountBalance, QStringLiteral("Nenhuma conta ainda"),
                                     QStringLiteral("Crie sua conta do banco, carteira ou reserva para começar a "
                                                    "controlar seus saldos."),
                                     createButton));
    auto *fab = new ui::FloatingActionButton(ui::glyphs::add, QStringLiteral("Nova conta"));
    fab->setObjectName(QStringLiteral("newAccountButton"));
    connect(fab, &QAbstractButton::clicked, this, &AccountsPage::openNewForm);
    setFloatingButton(fab);

    setRender([this] { render(); });
    setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // Comes last because it uses the widgets built above, and runs directly so that the page has a
    // state of its own from the start.
    render();
}

// Only the flag changes here; the card and the toggle's glyph follow at the next render.
void AccountsPage::setShowArchived(bool shown)
{
    _showArchived = shown;
    scheduleRender();
}

void AccountsPage::render()
{
    // Must come before the `watch` calls of this pass, which set up anew what the page listens to.
    _watcher->clear();
    setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &accounts = _watcher->watch(app::accountsProvider);
    const auto &balances = _watcher->watch(app::balancesProvider);
    const QList<Account> list = accounts.valueOr();
    const Balances figures = balances.valueOr();
    // Balances of entries that failed before they arrived would read as every account at zero.
    const std::exception_ptr failure = app::failureWithoutValue(accounts, balances);
    // The total needs both lists: with the balances absent, `figures` is only a fallback and would
    // give a misleading sum. Until both have a value the figure shown before stays.
    if (accounts.hasValue() && balances.hasValue()) {
        _total->setCents(totalBalance(list, figures));
    }
    _totalCaption->setVisible(!failure);
    _total->setVisible(!failure);

    // The order of these checks matters. An account list that has not arrived also reads as empty
    // through `valueOr`, so testing `isEmpty` first would invite the user to create an account
    // while the existing ones are still loading.
    if (failure) {
        showError(QStringLiteral("Erro ao carregar contas: ") + ui::userMessage(failure));
        return;
    }
    if (!accounts.hasValue()) {
        showLoading();
        return;
    }
    if (list.isEmpty()) {
        showEmpty();
        return;
    }
    const AccountSections sections = accountSections(list, figures);
    _active->setRows(sections.active);
    _archived->setRows(sections.archived);
    // With archived accounts only, the label takes the place of the empty list inside the active
    // card.
    _activeList->setVisible(!sections.active.isEmpty());
    _allArchived->setVisible(sections.active.isEmpty());
    _toggle->setVisible(!sections.archived.isEmpty());
    _toggle->setText(archivedToggleLabel(sections.archived.size()));
    _toggle->setGlyph(_showArchived ? ui::glyphs::expandLess : ui::glyphs::expandMore);
    // Needs rows as well as the flag: once the last archived account is reactivated the flag may
    // still be set, and alone it would leave an empty card.
    _archivedCard->setVisible(_showArchived && !sections.archived.isEmpty());
    showContent();
}

void AccountsPage::openDetail(const QString &id)
{
    _context.router.push(accountDetail(id));
}

void AccountsPage::openNewForm()
{
    // The flow takes the context's address and not `this`, so `openForm` reaches the page only
    // through the guard's owner.
    ui::runGuarded(this, [context = &_context](ui::FlowGuard guard) { return openForm(guard, context); });
}

}  // namespace vorlek::features
