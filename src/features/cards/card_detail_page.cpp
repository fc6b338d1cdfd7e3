#include "features/cards/card_detail_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "data/repositories/cards_repository.h"
#include "features/cards/card_form.h"
#include "features/cards/card_plastic.h"
#include "features/cards/cards_view_model.h"
#include "features/cards/pay_invoice_form.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/display/section_header.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

QCoro::Task<void> payShown(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, InvoiceSummary invoice)
{
    co_await showPayInvoiceForm(anchor.data(), context, std::move(invoice));
    guard.check();
}

QCoro::Task<void> editCard(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, CreditCard card)
{
    co_await showCardForm(anchor.data(), context, std::move(card));
    guard.check();
}

QCoro::Task<void> toggleArchived(ui::FlowGuard guard, QPointer<QWidget> page, app::AppContext &context, CreditCard card)
{
    const auto repository = context.container.read(app::cardsRepoProvider);
    co_await repository->setArchived(card.id, !card.archived);
    guard.check();
    ui::showMessage(page.data(), card.archived ? QStringLiteral("Cartão reativado.") : QStringLiteral("Cartão arquivado."));
}

QWidget *totalsRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new ui::Label(label), 1);
    layout->addWidget(value);
    return row;
}

QWidget *textValue(const QString &text)
{
    return new ui::Label(text, &app::TextTheme::bodyMedium);
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A painted list of entries sized to show them all, inside the page's own scrolling; a tapped
// row opens the entry form for its entry.
TransactionListView *entryList(const QList<TransactionRecord> &entries, const TransactionLookups &lookups, QDate today,
                               bool grouped)
{
    auto *view = new TransactionListView;
    view->setEntries(entries, lookups, std::nullopt, today, grouped);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedHeight(view->rowModel()->rowCount() * view->rowHeight() + 4);
    return view;
}

QCoro::Task<void> newPurchase(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, QString cardId)
{
    co_await showTransactionForm(anchor.data(), context, TransactionFormArgs{.cardId = cardId});
    guard.check();
}

}  // namespace

CardDetailPage::CardDetailPage(app::AppContext &context, QString id, QWidget *parent)
    : QWidget(parent),
      _context(context),
      _id(std::move(id)),
      _page(new ui::PageScaffold(QStringLiteral("Cartão"), 760, this)),
      _watcher(new app::ProviderWatcher(context.container, [this] { _page->scheduleRender(); }, this))
{
    setObjectName(QStringLiteral("CardDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);
    _page->appBar()->addActionWidget(new ui::HideValuesButton);
    connect(_page->addAction(ui::glyphs::edit, QStringLiteral("Editar")), &QAbstractButton::clicked, this,
            &CardDetailPage::edit);
    _archiveItem = _page->addOverflowItem(ui::glyphs::creditCard, QStringLiteral("Arquivar"));
    connect(_archiveItem, &QAction::triggered, this, &CardDetailPage::archive);
    auto *fab = new ui::FloatingActionButton(ui::glyphs::shoppingCart, QStringLiteral("Nova compra"));
    fab->setObjectName(QStringLiteral("newPurchaseButton"));
    fab->setExtended(true);
    connect(fab, &QAbstractButton::clicked, this, &CardDetailPage::startPurchase);
    _newPurchase = fab;
    _page->setFloatingButton(_newPurchase);
    // Shown by the render once the card is known not to be archived.
    _newPurchase->hide();
    _page->setRender([this] { render(); });
    _page->setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // The first render waits for the event loop, so that building the page never reads data.
    _page->scheduleRender();
}

void CardDetailPage::render()
{
    _watcher->clear();
    _page->setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &cardsById = _watcher->watch(app::cardsByIdProvider);
    const auto &cards = _watcher->watch(app::cardsProvider);
    const auto &transactions = _watcher->watch(app::transactionsProvider);
    _watcher->watch(app::accountsProvider);
    const TransactionLookups lookups{.categories = _watcher->watch(app::categoriesByIdProvider),
                                     .accounts = _watcher->watch(app::accountsByIdProvider),
                                     .cards = cardsById};
    const QDate today = _context.container.read(app::clockProvider)->today();

    if (const std::exception_ptr failure = app::failureWithoutValue(cards, transactions)) {
        _card.reset();
        _newPurchase->hide();
        _page->showError(QStringLiteral("Erro ao carregar o cartão: ") + ui::userMessage(failure));
        return;
    }
    if (!cardsById.contains(_id)) {
        _card.reset();
        _newPurchase->hide();
        _page->setTitle(QString());
        if (!cards.hasValue()) {
            _page->showLoading();
        } else {
            _page->showNotFound(QStringLiteral("Cartão não encontrado"), QStringLiteral("Ele pode ter sido excluído."));
        }
        return;
    }
    const CreditCard card = cardsById.value(_id);
    _card = card;
    _page->setTitle(card.name);
    _archiveItem->setText(card.archived ? QStringLiteral("Reativar") : QStringLiteral("Arquivar"));
    _newPurchase->setVisible(!card.archived);
    const QList<TransactionRecord> entries = transactions.valueOr();
    const QList<InvoiceSummary> invoices = invoicesOf(card, entries, today);
    const qsizetype shown = shownInvoiceIndex(invoices, _chosenKey);
    const InvoiceSummary &invoice = invoices.at(shown);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new CardPlastic(card, new LimitBar(card.limitCents, limitUsed(card, entries))));
    column->addSpacing(16);

    auto *navigation = new QHBoxLayout;
    auto *previous = new ui::IconButton(ui::glyphs::chevronLeft);
    previous->setObjectName(QStringLiteral("previousInvoice"));
    previous->setToolTip(QStringLiteral("Fatura anterior"));
    previous->setEnabled(shown > 0);
    auto *next = new ui::IconButton(ui::glyphs::chevronRight);
    next->setObjectName(QStringLiteral("nextInvoice"));
    next->setToolTip(QStringLiteral("Próxima fatura"));
    next->setEnabled(shown + 1 < invoices.size());
    connect(previous, &QAbstractButton::clicked, this, [this, key = shown > 0 ? invoices.at(shown - 1).monthKey : QString()] {
        _chosenKey = key;
        _page->scheduleRender();
    });
    connect(next, &QAbstractButton::clicked, this,
            [this, key = shown + 1 < invoices.size() ? invoices.at(shown + 1).monthKey : QString()] {
                _chosenKey = key;
                _page->scheduleRender();
            });
    auto *middle = new QVBoxLayout;
    auto *month = new ui::Label(QStringLiteral("Fatura de ") + invoiceMonthLabel(invoice.monthKey), &app::TextTheme::titleMedium);
    month->setObjectName(QStringLiteral("invoiceMonth"));
    month->setAlignment(Qt::AlignCenter);
    auto *status = new ui::Label(label(invoice.status), &app::TextTheme::labelLarge);
    status->setObjectName(QStringLiteral("invoiceStatus"));
    status->setFontRole(&app::TextTheme::labelLarge, QFont::Bold);
    status->setCustomColor(invoiceStatusColor(ui::themeOf(this), invoice.status));
    status->setAlignment(Qt::AlignCenter);
    middle->addWidget(month);
    middle->addWidget(status);
    navigation->addWidget(previous);
    navigation->addLayout(middle, 1);
    navigation->addWidget(next);
    column->addLayout(navigation);
    column->addSpacing(8);

    auto *totals = new ui::Card;
    totals->setObjectName(QStringLiteral("invoiceTotals"));
    totals->body()->addWidget(totalsRow(QStringLiteral("Fecha em"), textValue(formatDate(invoice.closingDate))));
    totals->body()->addWidget(totalsRow(QStringLiteral("Vence em"), textValue(formatDate(invoice.dueDate))));
    totals->body()->addWidget(divider());
    totals->body()->addWidget(totalsRow(QStringLiteral("Compras"), new ui::MoneyText(invoice.chargesCents)));
    if (invoice.creditsCents != 0) {
        totals->body()->addWidget(totalsRow(QStringLiteral("Estornos"), new ui::MoneyText(-invoice.creditsCents)));
    }
    if (invoice.paymentsCents != 0) {
        totals->body()->addWidget(totalsRow(
            QStringLiteral("Pago"), new ui::MoneyText(-invoice.paymentsCents, {.color = ui::themeOf(this).finance.income})));
    }
    totals->body()->addWidget(divider());
    const bool owes = invoice.remainingCents() > 0;
    QFont large = ui::themeOf(this).text.titleLarge;
    large.setBold(true);
    auto *closing = totalsRow(owes ? QStringLiteral("Falta pagar") : QStringLiteral("Total"),
                              new ui::MoneyText(owes ? invoice.remainingCents() : invoice.totalCents(), {.font = large}));
    closing->setObjectName(QStringLiteral("invoiceClosingLine"));
    totals->body()->addWidget(closing);
    if (const auto payLabel = payButtonLabel(invoice)) {
        auto *pay = new ui::Button(*payLabel);
        pay->setObjectName(QStringLiteral("payInvoiceButton"));
        pay->setGlyph(ui::glyphs::payments);
        connect(pay, &QAbstractButton::clicked, this, [this, invoice] {
            const QPointer<QWidget> anchor(this);
            app::AppContext &context = _context;
            ui::runGuarded(this, [anchor, &context, invoice](ui::FlowGuard guard) {
                return payShown(guard, anchor, context, invoice);
            });
        });
        totals->body()->addSpacing(8);
        totals->body()->addWidget(pay);
    }
    column->addWidget(totals);
    column->addSpacing(16);

    const QList<TransactionRecord> items = invoice.items();
    QList<TransactionRecord> purchases;
    QList<TransactionRecord> payments;
    for (const TransactionRecord &entry : items) {
        (entry.type == TransactionType::cardPayment ? payments : purchases).append(entry);
    }
    if (items.isEmpty()) {
        auto *none = new ui::Label(QStringLiteral("Nenhuma compra nesta fatura."), &app::TextTheme::bodyMedium,
                                   &app::ColorScheme::onSurfaceVariant);
        none->setObjectName(QStringLiteral("noPurchases"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    } else if (!purchases.isEmpty()) {
        auto *list = entryList(purchases, lookups, today, true);
        list->setObjectName(QStringLiteral("invoiceEntries"));
        column->addWidget(list);
    }
    if (!payments.isEmpty()) {
        column->addWidget(new ui::SectionHeader(QStringLiteral("Pagamentos desta fatura")));
        auto *holder = new ui::Card;
        auto *list = entryList(payments, lookups, today, false);
        list->setObjectName(QStringLiteral("invoicePayments"));
        holder->body()->addWidget(list);
        column->addWidget(holder);
    }
    column->addStretch(1);
    _page->setBody(content);
    _page->showContent();
}

void CardDetailPage::startPurchase()
{
    if (!_card || _card->archived) {
        return;
    }
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context, id = _id](ui::FlowGuard guard) { return newPurchase(guard, anchor, context, id); });
}

void CardDetailPage::edit()
{
    if (!_card) {
        return;
    }
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context, card = *_card](ui::FlowGuard guard) { return editCard(guard, anchor, context, card); });
}

void CardDetailPage::archive()
{
    if (!_card) {
        return;
    }
    const QPointer<QWidget> page(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [page, &context, card = *_card](ui::FlowGuard guard) { return toggleArchived(guard, page, context, card); });
}

}  // namespace vorlek::features
