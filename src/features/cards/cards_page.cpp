#include "features/cards/cards_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "features/cards/card_form.h"
#include "features/cards/card_plastic.h"
#include "features/cards/cards_routes.h"
#include "features/cards/cards_view_model.h"
#include "shared/display/empty_state.h"
#include "shared/display/entity_avatar.h"
#include "shared/display/money_text.h"
#include "shared/display/section_header.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/card.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/page_scaffold.h"

#include <QVBoxLayout>

namespace vorlek::features {

namespace {

QCoro::Task<void> openCardForm(ui::FlowGuard guard, QPointer<QWidget> anchor, app::AppContext &context)
{
    co_await showCardForm(anchor.data(), context);
    guard.check();
}

}  // namespace

CardsPage::CardsPage(app::AppContext &context, QWidget *parent)
    : QWidget(parent),
      _context(context),
      _page(new ui::PageScaffold(QStringLiteral("Cartões"), 760, this)),
      _watcher(new app::ProviderWatcher(context.container, [this] { _page->scheduleRender(); }, this))
{
    setObjectName(QStringLiteral("CardsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);
    _page->appBar()->addActionWidget(new ui::HideValuesButton);
    auto *create = new ui::Button(QStringLiteral("Cadastrar cartão"));
    create->setGlyph(ui::glyphs::add);
    connect(create, &QAbstractButton::clicked, this, &CardsPage::newCard);
    _page->setEmptyState(new ui::EmptyState(
        ui::glyphs::creditCard, QStringLiteral("Nenhum cartão"),
        QStringLiteral("Cadastre seus cartões de crédito para acompanhar faturas, parcelas e limite. Nunca pedimos o "
                       "número do cartão."),
        create));
    auto *fab = new ui::FloatingActionButton(ui::glyphs::add, QStringLiteral("Novo cartão"));
    connect(fab, &QAbstractButton::clicked, this, &CardsPage::newCard);
    _page->setFloatingButton(fab);
    _page->setRender([this] { render(); });
    _page->setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // The first render waits for the event loop, so that building the page never reads data.
    _page->scheduleRender();
}

void CardsPage::render()
{
    _watcher->clear();
    _page->setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &cards = _watcher->watch(app::cardsProvider);
    const auto &transactions = _watcher->watch(app::transactionsProvider);
    const auto &invoices = _watcher->watch(app::invoicesProvider);
    _watcher->watch(app::accountsProvider);
    const QDate today = _context.container.read(app::clockProvider)->today();
    if (const std::exception_ptr failure = app::failureWithoutValue(cards, transactions, invoices)) {
        _page->showError(QStringLiteral("Erro ao carregar os cartões: ") + ui::userMessage(failure));
        return;
    }
    if (!cards.hasValue()) {
        _page->showLoading();
        return;
    }
    const QList<CreditCard> all = cards.valueOr();
    if (all.isEmpty()) {
        _page->showEmpty();
        return;
    }
    const QList<TransactionRecord> entries = transactions.valueOr();
    const auto byCard = invoices.valueOr();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QList<CreditCard> archived;
    for (const CreditCard &card : all) {
        if (card.archived) {
            archived.append(card);
            continue;
        }
        const QList<InvoiceSummary> cardInvoices = byCard.value(card.id);
        auto *face = new QWidget;
        auto *faceColumn = new QVBoxLayout(face);
        faceColumn->setContentsMargins(0, 0, 0, 0);
        faceColumn->setSpacing(0);
        for (const CardFaceLine &line : cardFaceLines(card, cardInvoices, today)) {
            faceColumn->addWidget(cardFaceLine(line.label, line.amountCents, line.emphasised));
        }
        faceColumn->addSpacing(10);
        faceColumn->addWidget(new LimitBar(card.limitCents, limitUsed(card, entries)));
        auto *plastic = new CardPlastic(card, face);
        plastic->setClickable(true);
        connect(plastic, &CardPlastic::clicked, this, [this, id = card.id] { openCard(id); });
        column->addWidget(plastic);
    }
    if (!archived.isEmpty()) {
        column->addWidget(new ui::SectionHeader(QStringLiteral("Arquivados")));
        auto *holder = new ui::Card;
        for (const CreditCard &card : archived) {
            auto *tile = new ui::ListTile(card.name, QStringLiteral("Arquivado"));
            tile->setLeading(new ui::EntityAvatar(ui::glyphs::creditCard, QColor::fromRgba(card.color), 40));
            connect(tile, &ui::ListTile::clicked, this, [this, id = card.id] { openCard(id); });
            holder->body()->addWidget(tile);
        }
        column->addWidget(holder);
    }
    column->addStretch(1);
    // The scaffold replaces (and deletes) the previous body.
    _page->setBody(content);
    _page->showContent();
}

void CardsPage::openCard(const QString &id)
{
    _context.router.push(cardDetail(id));
}

void CardsPage::newCard()
{
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context](ui::FlowGuard guard) { return openCardForm(guard, anchor, context); });
}

}  // namespace vorlek::features
