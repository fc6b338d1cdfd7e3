/*
 * Shows one card with one of its invoices at a time, and starts its edit, archive, purchase and
 * payment flows. The invoice figures come from providers, while the entries of the chosen invoice
 * are read from the database by a detached coroutine. render() picks the invoice, asks for its
 * entries when those held are of another month or revision, and puts figures and entries on show
 * once the months match; a finished read schedules the next render. Actions work on _card,
 * _invoices and _shown as the last render left them.
 */
#include "features/cards/card_detail_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/database_provider.h"
#include "app/providers/entry_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_sources.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/entry_keys.h"
#include "domain/entry_buckets.h"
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
#include "shared/ui/detached_task.h"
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

#include <algorithm>

namespace vorlek::features {

namespace {

// The invoices of one card: those of a card in use are the figures every screen shares; an
// archived card has none there, yet its detail still shows them, folded from the same buckets
// (from the whole list where the buckets cannot stand for the entries).
const app::ProviderFamily<app::AsyncValue<QList<InvoiceSummary>>, QString> cardInvoicesProvider{
    "cardInvoices", [](app::Ref<app::AsyncValue<QList<InvoiceSummary>>> &ref, const QString &id) {
        // A card that is not found, which includes a list not loaded yet, takes the same path as a
        // card in use. There value(id) gives an empty list for an id without invoices, and
        // render() treats that as figures still to come.
        const QList<CreditCard> cards = app::watchAsync(ref, app::cardsProvider).valueOr();
        const auto found = std::find_if(cards.cbegin(), cards.cend(), [&id](const CreditCard &card) { return card.id == id; });
        if (found == cards.cend() || !found->archived) {
            return app::combineAsync([id](const app::InvoicesByCard &invoices) { return invoices.value(id); },
                                     app::watchAsync(ref, app::invoicesProvider));
        }
        const CreditCard card = *found;
        const auto summary = app::watchAsync(ref, app::ledgerSummaryProvider);
        // Asked only once the summary has a value; while it is loading or has failed, the last
        // return passes that state on.
        if (summary.hasValue() && !foldsExactly({}, summary.latest()->buckets)) {
            return app::combineAsync(
                [&ref, card](const QList<TransactionRecord> &entries) { return invoicesOf(card, entries, app::today(ref)); },
                app::watchAsync(ref, app::transactionsProvider));
        }
        return app::combineAsync(
            [&ref, card](const LedgerSummary &sums) {
                // The buckets fold only the invoices of cards in use.
                CreditCard inUse = card;
                inUse.archived = false;
                QList<InvoiceSummary> invoices = invoicesOfCards({inUse}, sums.buckets, app::today(ref)).value(card.id);
                // The invoices were folded for the altered copy, so each gets the real card back;
                // otherwise the archived card would read as being in use.
                for (InvoiceSummary &invoice : invoices) {
                    invoice.card = card;
                }
                return invoices;
            },
            summary);
    }};

// A dismissed form gives back the choice the page had before the payment.
QCoro::Task<void> payInvoice(ui::FlowGuard guard, QPointer<CardDetailPage> page, app::AppContext &context,
                             InvoiceSummary invoice, std::optional<QString> chosenBefore)
{
    // After a payment the pinned invoice stays chosen, so the page goes on showing the one that
    // was paid. Only an unpaid form restores the earlier choice, which may be no choice at all.
    const bool paid = co_await showPayInvoiceForm(page.data(), context, std::move(invoice));
    guard.check();
    if (!paid) {
        page->chooseInvoice(std::move(chosenBefore));
    }
}

// Takes the card by value, so the form works on the card as it was at the click, even if a render
// replaces _card meanwhile.
QCoro::Task<void> editCard(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, CreditCard card)
{
    co_await showCardForm(anchor.data(), context, std::move(card));
    guard.check();
}

QCoro::Task<void> toggleArchived(ui::FlowGuard guard, QPointer<QWidget> page, app::AppContext &context, CreditCard card)
{
    const auto repository = context.container.read(app::cardsRepoProvider);
    // Both the new state and the message derive from the copy made at the click: a card that was
    // archived is written as not archived and reported as reactivated.
    co_await repository->setArchived(card.id, !card.archived);
    guard.check();
    ui::showMessage(page.data(), card.archived ? QStringLiteral("Cartão reativado.") : QStringLiteral("Cartão arquivado."));
}

QCoro::Task<void> newPurchase(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context, QString cardId)
{
    // Only the card's id is handed over; the rest of the form keeps its default arguments.
    co_await showTransactionForm(anchor.data(), context, TransactionFormArgs{.cardId = cardId});
    guard.check();
}

// labelOut is for a row whose label changes later; the closing line passes it, and the rows with
// fixed wording leave it null.
QWidget *totalsRow(const QString &label, QWidget *value, ui::Label **labelOut = nullptr)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *text = new ui::Label(label);
    layout->addWidget(text, 1);
    layout->addWidget(value);
    if (labelOut != nullptr) {
        *labelOut = text;
    }
    return row;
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
TransactionListView *entryList(const QString &name)
{
    // The list is given its full height by fill(), so its own scroll bar stays off and the page
    // does the scrolling.
    auto *view = new TransactionListView;
    view->setObjectName(name);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

// Applies the entries by id and fits the list's height to its rows.
void fill(TransactionListView &view, const QList<TransactionRecord> &entries, const TransactionLookups &lookups,
          QDate today, bool grouped)
{
    // The entries go in before the height is worked out, since the height comes from the model's
    // row count. As an example, 6 rows of 60 pixels give 6 * 60 + 4 = 364. An empty list is
    // hidden, so it does not leave those 4 pixels behind.
    view.setEntries(entries, lookups, std::nullopt, today, grouped);
    view.setFixedHeight(view.rowModel()->rowCount() * view.rowHeight() + 4);
    view.setVisible(!entries.isEmpty());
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
    // The text is just a start: render() switches it between archiving and reactivating according
    // to the card.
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
    // The body is built before the render callback is set, because render() writes to the widgets
    // that buildBody() stores.
    _page->setBody(buildBody());
    _page->showLoading();
    _page->setRender([this] { render(); });
    // Clearing _asked is what makes the retry read again, since readEntries() ignores a month and
    // revision already asked for. Clearing _readError lets render() past its error branch.
    _page->setRetryAction([this, &container = context.container] {
        app::retryFailedLists(container);
        _asked.reset();
        _readError = nullptr;
        _page->scheduleRender();
    });
    // The first render waits for the event loop, so that building the page never reads data.
    _page->scheduleRender();
}

void CardDetailPage::chooseInvoice(std::optional<QString> key)
{
    // No key stands for the default invoice. The key is not checked here; the next render resolves
    // it against the current figures. An unchanged choice schedules nothing.
    if (key != _chosenKey) {
        _chosenKey = std::move(key);
        _page->scheduleRender();
    }
}

std::optional<InvoiceSummary> CardDetailPage::shownInvoice() const
{
    // Gives nothing while no card is known or the index falls outside the list, as after the card
    // was found missing, when _shown is -1. The result is a copy, so it survives a later render.
    if (!_card || _shown < 0 || _shown >= _invoices.size()) {
        return std::nullopt;
    }
    return _invoices.at(_shown);
}

// Runs once, from the constructor. Later renders only change texts, amounts and visibility, so the
// widgets and their connections stay.
QWidget *CardDetailPage::buildBody()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    // Starts with zeros and an empty card; render() supplies the real figures together with the
    // first invoice.
    _limit = new LimitBar(0, 0);
    _plastic = new CardPlastic(CreditCard{}, _limit);
    column->addWidget(_plastic);
    column->addSpacing(16);

    auto *navigation = new QHBoxLayout;
    _previous = new ui::IconButton(ui::glyphs::chevronLeft);
    _previous->setObjectName(QStringLiteral("previousInvoice"));
    _previous->setToolTip(QStringLiteral("Fatura anterior"));
    _next = new ui::IconButton(ui::glyphs::chevronRight);
    _next->setObjectName(QStringLiteral("nextInvoice"));
    _next->setToolTip(QStringLiteral("Próxima fatura"));
    connect(_previous, &QAbstractButton::clicked, this, [this] {
        // Tested again at the click, because the list may have changed since the button was
        // enabled. The choice is stored as a month key and not as an index, so it still means the
        // same invoice when the list grows or shrinks.
        if (_shown > 0) {
            chooseInvoice(_invoices.at(_shown - 1).monthKey);
        }
    });
    connect(_next, &QAbstractButton::clicked, this, [this] {
        if (_shown >= 0 && _shown + 1 < _invoices.size()) {
            chooseInvoice(_invoices.at(_shown + 1).monthKey);
        }
    });
    auto *middle = new QVBoxLayout;
    _month = new ui::Label({}, &ui::TextTheme::titleMedium);
    _month->setObjectName(QStringLiteral("invoiceMonth"));
    _month->setAlignment(Qt::AlignCenter);
    _status = new ui::Label({}, &ui::TextTheme::labelLarge);
    _status->setObjectName(QStringLiteral("invoiceStatus"));
    _status->setFontRole(&ui::TextTheme::labelLarge, QFont::Bold);
    _status->setAlignment(Qt::AlignCenter);
    middle->addWidget(_month);
    middle->addWidget(_status);
    navigation->addWidget(_previous);
    navigation->addLayout(middle, 1);
    navigation->addWidget(_next);
    column->addLayout(navigation);
    column->addSpacing(8);
    column->addWidget(buildTotals());
    column->addSpacing(16);

    _noPurchases = new ui::Label(QStringLiteral("Nenhuma compra nesta fatura."), &ui::TextTheme::bodyMedium,
                                 &ui::ColorScheme::onSurfaceVariant);
    _noPurchases->setObjectName(QStringLiteral("noPurchases"));
    _noPurchases->setAlignment(Qt::AlignCenter);
    column->addWidget(_noPurchases);
    _purchases = entryList(QStringLiteral("invoiceEntries"));
    _purchases->setAccessibleName(QStringLiteral("Compras desta fatura"));
    column->addWidget(_purchases);
    _paymentsHeader = new ui::SectionHeader(QStringLiteral("Pagamentos desta fatura"));
    column->addWidget(_paymentsHeader);
    _paymentsCard = new ui::Card;
    _payments = entryList(QStringLiteral("invoicePayments"));
    _payments->setAccessibleName(QStringLiteral("Pagamentos desta fatura"));
    _paymentsCard->body()->addWidget(_payments);
    column->addWidget(_paymentsCard);
    column->addStretch(1);
    return content;
}

QWidget *CardDetailPage::buildTotals()
{
    auto *totals = new ui::Card;
    totals->setObjectName(QStringLiteral("invoiceTotals"));
    _closingDate = new ui::Label({}, &ui::TextTheme::bodyMedium);
    _dueDate = new ui::Label({}, &ui::TextTheme::bodyMedium);
    totals->body()->addWidget(totalsRow(QStringLiteral("Fecha em"), _closingDate));
    totals->body()->addWidget(totalsRow(QStringLiteral("Vence em"), _dueDate));
    totals->body()->addWidget(divider());
    _charges = new ui::MoneyText(0);
    totals->body()->addWidget(totalsRow(QStringLiteral("Compras"), _charges));
    _credits = new ui::MoneyText(0);
    // Kept as a whole row, as the payments row is, so that showInvoice() can hide the label and
    // the amount together when the figure is zero.
    _creditsRow = totalsRow(QStringLiteral("Estornos"), _credits);
    totals->body()->addWidget(_creditsRow);
    _paid = new ui::MoneyText(0, {.color = &ui::FinanceColors::income});
    _paidRow = totalsRow(QStringLiteral("Pago"), _paid);
    totals->body()->addWidget(_paidRow);
    totals->body()->addWidget(divider());
    QFont large = ui::themeOf(this).text.titleLarge;
    large.setBold(true);
    _closingAmount = new ui::MoneyText(0, {.font = large});
    // Created with an empty label, which showInvoice() fills according to whether something is
    // still owed.
    auto *closing = totalsRow({}, _closingAmount, &_closingLabel);
    closing->setObjectName(QStringLiteral("invoiceClosingLine"));
    totals->body()->addWidget(closing);
    // The gap is a widget and not layout spacing, so that it can be hidden along with the button.
    _paySpace = new QWidget;
    _paySpace->setFixedHeight(8);
    totals->body()->addWidget(_paySpace);
    _pay = new ui::Button(QString());
    _pay->setObjectName(QStringLiteral("payInvoiceButton"));
    _pay->setGlyph(ui::glyphs::payments);
    connect(_pay, &QAbstractButton::clicked, this, &CardDetailPage::payShownInvoice);
    totals->body()->addWidget(_pay);
    return totals;
}

CardDetailPage::~CardDetailPage()
{
    // Withdraws the unreadable rows this page reported, which would otherwise stay counted after
    // it is gone. It does nothing when none were noted.
    noteUnreadable({});
}

void CardDetailPage::render()
{
    // Sources are watched first, then the cases are settled in order: a failure, a missing card,
    // no figures yet, entries still of another month, and at last the content. The order matters,
    // since the later steps rely on a known card and a figure list that is not empty.
    _watcher->clear();
    _page->setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &cardsById = _watcher->watch(app::cardsByIdProvider);
    const auto &cards = _watcher->watch(app::cardsProvider);
    const auto &invoices = _watcher->watch(cardInvoicesProvider(_id));
    _watcher->watch(app::accountsProvider);
    const TransactionLookups lookups{.categories = _watcher->watch(app::categoriesByIdProvider),
                                     .accounts = _watcher->watch(app::accountsByIdProvider),
                                     .cards = cardsById};
    const QDate today = _context.container.read(app::clockProvider)->today();

    std::shared_ptr<AppDatabase> database;
    quint64 revision = 0;
    std::exception_ptr failure = app::failureWithoutValue(cards, invoices);
    // An exception from either provider joins the other failures and ends in the same error view
    // instead of leaving render().
    try {
        // Every commit that wrote entries reads the invoice's entries again.
        revision = _watcher->watch(app::entriesRevisionProvider);
        database = _watcher->watch(app::databaseProvider);
    } catch (...) {
        failure = std::current_exception();
    }
    // _card is emptied so that the edit, archive, purchase and payment actions do nothing behind
    // the error. A failure of this render is reported ahead of a stored read error.
    if (failure || _readError) {
        _card.reset();
        _newPurchase->hide();
        _page->showError(QStringLiteral("Erro ao carregar o cartão: ") + ui::userMessage(failure ? failure : _readError));
        return;
    }
    // A card missing from the map may be deleted or not loaded yet; whether the card list has a
    // value tells the two apart. The invoices and the index are reset too, so that a card that
    // turns up later starts from the loading state.
    if (!cardsById.contains(_id)) {
        _card.reset();
        _invoices.clear();
        _shown = -1;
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
    // Every card has at least the invoice a purchase today would join: an empty list is figures
    // made before the card's own.
    const QList<InvoiceSummary> figures = invoices.valueOr();
    // Loading shows only when no invoice is on show yet; otherwise the earlier one stays, which
    // avoids a flicker between two sets of figures.
    if (figures.isEmpty()) {
        if (_shown < 0) {
            _page->showLoading();
        }
        return;
    }
    // The list is not empty here, so there is an invoice to pick; the choice may be unset or name
    // a month that is no longer listed.
    const qsizetype shown = shownInvoiceIndex(figures, _chosenKey);
    const QString &monthKey = figures.at(shown).monthKey;
    // With March held at revision 7, a render at revision 8 or for April asks for a read, while
    // another render for March at 7 does not.
    if (!_entries || _entries->monthKey != monthKey || _entries->revision != revision) {
        readEntries(database, monthKey, revision);
    }
    // Another invoice's entries stay on show, with its figures, until this one's arrive.
    if (!_entries || _entries->monthKey != monthKey) {
        if (_shown < 0) {
            _page->showLoading();
        }
        return;
    }
    // The list and the index change together, and only once the entries belong to the chosen
    // month, so the arrows and the pay button act on the invoice the user sees. Entries of the
    // same month but an older revision stay on show until the new read arrives.
    _invoices = figures;
    _shown = shown;
    _plastic->setCard(card);
    // The used limit is worked out from the whole list of invoices, not from the one on show.
    _limit->setFigures(card.limitCents, limitUsedOf(_invoices));
    showInvoice(_invoices.at(_shown), _entries->entries, lookups, today);
    _page->showContent();
}

// The entries of the invoice on show are read in SQL, not picked out of every entry in memory.
QCoro::Task<void> CardDetailPage::readInvoice(QPointer<CardDetailPage> page, std::shared_ptr<AppDatabase> database,
                                              EntryCriteria criteria, quint64 revision)
{
    // The coroutine is detached, so failures are caught here and handed to the page. The shared
    // pointer keeps the database alive during the read, and the page is tested after it because it
    // may have been closed by then.
    try {
        ListedEntries listed =
            co_await database->transaction([criteria](TransactionContext &tx) { return readListedEntries(tx, criteria); });
        if (page) {
            page->entriesRead({.monthKey = *criteria.invoiceMonth, .revision = revision, .entries = std::move(listed.entries)},
                              std::move(listed.unreadable));
        }
    } catch (...) {
        if (page) {
            // The month can be dereferenced because readEntries() sets it in the criteria.
            page->readFailed(*criteria.invoiceMonth, revision, std::current_exception());
        }
    }
}

void CardDetailPage::readEntries(const std::shared_ptr<AppDatabase> &database, const QString &monthKey, quint64 revision)
{
    // Renders may come many times while a read is under way; remembering the pair asked for last
    // keeps them from starting the same read again.
    std::pair asked{monthKey, revision};
    if (_asked == asked) {
        return;
    }
    _asked = std::move(asked);
    // After a change of database the noted rows are withdrawn before _database is replaced,
    // because noteUnreadable() talks to the database that _database points to. The weak pointer
    // lets the page remember the old one without keeping it alive.
    if (_database.lock() != database) {
        noteUnreadable({});
        _database = database;
        _notedUnreadable.clear();
    }
    EntryCriteria criteria{.cardId = _id, .invoiceMonth = monthKey};
    // Nobody waits for the read: it comes back through entriesRead() or readFailed(), and each of
    // them schedules a render.
    ui::startDetached(readInvoice(this, database, std::move(criteria), revision), "invoice entries");
}

void CardDetailPage::entriesRead(InvoiceEntries read, std::vector<qint64> unreadable)
{
    // Only the read asked for last is shown: an older one would step back.
    if (_asked != std::pair(read.monthKey, read.revision)) {
        // If March was asked for and then April, March's late answer ends here and April's is the
        // one kept.
        return;
    }
    _entries = std::move(read);
    noteUnreadable(std::move(unreadable));
    _page->scheduleRender();
}

void CardDetailPage::readFailed(const QString &monthKey, quint64 revision, const std::exception_ptr &error)
{
    // A failure of a read no longer wanted is dropped in the same way, so it cannot put an error
    // over a newer invoice.
    if (_asked != std::pair(monthKey, revision)) {
        return;
    }
    // The error stays until the retry action clears it; until then each render shows the error
    // view.
    _readError = error;
    _page->scheduleRender();
}

void CardDetailPage::noteUnreadable(std::vector<qint64> rowids)
{
    // Only a change is told: every notice renders whatever shows the count, this page too.
    if (rowids == _notedUnreadable) {
        return;
    }
    // If the database is already gone there is nobody to tell, yet the list is still remembered
    // below. The call comes first because the list is moved from afterwards.
    if (const std::shared_ptr<AppDatabase> database = _database.lock()) {
        database->noteUnreadableRows(this, "transactions", rowids);
    }
    _notedUnreadable = std::move(rowids);
}

void CardDetailPage::showInvoice(const InvoiceSummary &invoice, const QList<TransactionRecord> &items,
                                 const TransactionLookups &lookups, QDate today)
{
    // Expects render() to have set _invoices and _shown already: at the first invoice the back
    // arrow is off, at the last one the forward arrow.
    _previous->setEnabled(_shown > 0);
    _next->setEnabled(_shown + 1 < _invoices.size());
    _month->setText(QStringLiteral("Fatura de ") + invoiceMonthLabel(invoice.monthKey));
    _status->setText(label(invoice.status));
    // The colour is given as a function of the theme, with the status copied into it, so it does
    // not depend on the invoice reference once this call is over.
    _status->setCustomColor(
        [status = invoice.status](const ui::Theme &theme) { return invoiceStatusColor(theme, status); });

    _closingDate->setText(formatDate(invoice.closingDate));
    _dueDate->setText(formatDate(invoice.dueDate));
    _charges->setCents(invoice.chargesCents);
    // Credits and payments lower what is owed, so they are shown negated: 1500 cents of credit
    // appear as -1500. Their rows are hidden at zero.
    _credits->setCents(-invoice.creditsCents);
    _creditsRow->setVisible(invoice.creditsCents != 0);
    _paid->setCents(-invoice.paymentsCents);
    _paidRow->setVisible(invoice.paymentsCents != 0);
    // With 20000 cents remaining the line reads "Falta pagar" and shows 20000; at zero or below it
    // reads "Total" and shows the invoice's total.
    const bool owes = invoice.remainingCents() > 0;
    _closingLabel->setText(owes ? QStringLiteral("Falta pagar") : QStringLiteral("Total"));
    _closingAmount->setCents(owes ? invoice.remainingCents() : invoice.totalCents());
    // The label also decides whether payment is offered: without one, the button and the gap above
    // it are hidden.
    const auto payLabel = payButtonLabel(invoice);
    _pay->setText(payLabel.value_or(QString()));
    _pay->setVisible(payLabel.has_value());
    _paySpace->setVisible(payLabel.has_value());

    // Card payments go to the lower list and whatever else belongs to the invoice goes to the
    // purchases, both in the order they were read.
    QList<TransactionRecord> purchases;
    QList<TransactionRecord> payments;
    for (const TransactionRecord &entry : items) {
        (entry.type == TransactionType::cardPayment ? payments : purchases).append(entry);
    }
    _noPurchases->setVisible(items.isEmpty());
    // Purchases are shown grouped, payments as a plain list.
    fill(*_purchases, purchases, lookups, today, true);
    fill(*_payments, payments, lookups, today, false);
    _paymentsHeader->setVisible(!payments.isEmpty());
    // fill() already hides an empty list, but the card around it would remain as an empty frame.
    _paymentsCard->setVisible(!payments.isEmpty());
}

void CardDetailPage::payShownInvoice()
{
    const auto invoice = shownInvoice();
    if (!invoice) {
        return;
    }
    // Pinned before the form opens: once paid in full the invoice would give way to the next
    // default one, and the payment would look as if it went there.
    const std::optional<QString> before = _chosenKey;
    // Replaces _chosenKey, so the earlier key had to be saved first; payInvoice() restores it if
    // the form is dismissed. An earlier key that was unset returns the page to its default
    // invoice.
    chooseInvoice(invoice->monthKey);
    const QPointer<CardDetailPage> page(this);
    app::AppContext &context = _context;
    // The invoice is copied into the flow, so the form keeps the one on show at the click even
    // when a render rebuilds _invoices.
    ui::runGuarded(this, [page, &context, invoice = *invoice, before](ui::FlowGuard guard) {
        return payInvoice(guard, page, context, invoice, before);
    });
}

void CardDetailPage::startPurchase()
{
    // The button is hidden for an archived card, and the same rule is kept here, so the purchase
    // form does not open for one by another route.
    if (!_card || _card->archived) {
        return;
    }
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context, id = _id](ui::FlowGuard guard) { return newPurchase(guard, anchor, context, id); });
}

void CardDetailPage::edit()
{
    // Without a card on show, while loading, after an error or when it was not found, there is
    // nothing to edit. The flow gets a copy, since a render may empty _card before the form
    // closes.
    if (!_card) {
        return;
    }
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context, card = *_card](ui::FlowGuard guard) { return editCard(guard, anchor, context, card); });
}

void CardDetailPage::archive()
{
    // One menu item serves both directions: toggleArchived() turns round the state held in the
    // copy taken here.
    if (!_card) {
        return;
    }
    const QPointer<QWidget> page(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [page, &context, card = *_card](ui::FlowGuard guard) { return toggleArchived(guard, page, context, card); });
}

}  // namespace vorlek::features
