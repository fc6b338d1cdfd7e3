/*
 * Shows the cards as a page that redraws itself when watched data changes. A change schedules a
 * render, which reads the providers again, picks the error, loading, empty or content state, and
 * splits the cards into active and archived. Each half keeps a hash from card id to widgets: a
 * pass updates or creates the widgets of the cards present, deletes those of cards that left, and
 * lays the rest out in the new order. Opening a card goes through the router, while registering
 * one runs the form as a guarded coroutine.
 */
#include "features/cards/cards_page.h"

#include "app/providers/damaged_rows.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "features/cards/card_form.h"
#include "features/cards/card_plastic.h"
#include "features/cards/cards_feature.h"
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

#include <QSet>
#include <QVBoxLayout>

namespace vorlek::features {

namespace {

// The anchor is a QPointer, so it reads as null rather than dangling if the page is destroyed
// before the form is shown.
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
    // buildBody also creates the layout, header and card that render fills, so it has to run
    // before the first render.
    _page->setBody(buildBody());
    _page->showLoading();
    _page->setRender([this] { render(); });
    _page->setRetryAction([&container = context.container] { app::retryFailedLists(container); });
    // The first render waits for the event loop, so that building the page never reads data.
    _page->scheduleRender();
}

CardPlastic *CardsPage::cardFace(const QString &id) const
{
    const auto found = _faces.constFind(id);
    return found == _faces.cend() ? nullptr : found->plastic;
}

ui::ListTile *CardsPage::archivedRow(const QString &id) const
{
    const auto found = _archived.constFind(id);
    return found == _archived.cend() ? nullptr : found->tile;
}

QWidget *CardsPage::buildBody()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    _active = new QVBoxLayout;
    _active->setSpacing(12);
    column->addLayout(_active);
    _archivedHeader = new ui::SectionHeader(QStringLiteral("Arquivados"));
    column->addWidget(_archivedHeader);
    _archivedCard = new ui::Card;
    column->addWidget(_archivedCard);
    column->addStretch(1);
    return content;
}

void CardsPage::render()
{
    // The watches of the previous pass are dropped first and taken again below, so they do not
    // pile up from one render to the next.
    _watcher->clear();
    _page->setNotice(app::unreadableRowsNotice(*_watcher));
    const auto &cards = _watcher->watch(app::cardsProvider);
    const auto &invoices = _watcher->watch(app::invoicesProvider);
    _watcher->watch(app::accountsProvider);
    // The clock is read, not watched: the date moves on with the next render, whatever causes it.
    const QDate today = _context.container.read(app::clockProvider)->today();
    if (const std::exception_ptr failure = app::failureWithoutValue(cards, invoices)) {
        _page->showError(QStringLiteral("Erro ao carregar os cartões: ") + ui::userMessage(failure));
        return;
    }
    // The page waits for the cards alone. Invoices that are still loading do not hold it back; the
    // render after they arrive fills in their figures.
    if (!cards.hasValue()) {
        _page->showLoading();
        return;
    }
    const QList<CreditCard> all = cards.valueOr();
    QList<CreditCard> active;
    QList<CreditCard> archived;
    for (const CreditCard &card : all) {
        (card.archived ? archived : active).append(card);
    }
    showActive(active, invoices.valueOr(), today);
    showArchived(archived);
    // Archived cards count here too, so a user whose cards are all archived sees their rows and
    // not the empty state.
    if (all.isEmpty()) {
        _page->showEmpty();
    } else {
        _page->showContent();
    }
}

// Gives the face held for the card's id, building it on first use with nothing used and no lines,
// which showActive fills right after. The reference points into _faces and is good only until the
// next insertion, which may rehash the table.
CardsPage::Face &CardsPage::faceFor(const CreditCard &card)
{
    auto found = _faces.find(card.id);
    if (found != _faces.end()) {
        return *found;
    }
    Face face;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    face.lines = new QVBoxLayout;
    face.lines->setSpacing(0);
    column->addLayout(face.lines);
    column->addSpacing(10);
    face.limit = new LimitBar(card.limitCents, 0);
    column->addWidget(face.limit);
    face.plastic = new CardPlastic(card, content);
    face.plastic->setClickable(true);
    // The id is copied into the handler, because `card` refers to a list that does not outlive the
    // render.
    connect(face.plastic, &CardPlastic::clicked, this, [this, id = card.id] { openCard(id); });
    return *_faces.insert(card.id, face);
}

// Works in three passes: update or create a face for each card given, delete the faces whose card
// was not seen, then refill the column in the given order.
void CardsPage::showActive(const QList<CreditCard> &cards, const QHash<QString, QList<InvoiceSummary>> &invoices, QDate today)
{
    QSet<QString> kept;
    QList<CardPlastic *> order;
    for (const CreditCard &card : cards) {
        Face &face = faceFor(card);
        kept.insert(card.id);
        face.plastic->setCard(card);
        // A card without invoices gets an empty list here, which makes its used limit 0.
        const QList<InvoiceSummary> cardInvoices = invoices.value(card.id);
        face.limit->setFigures(card.limitCents, limitUsedOf(cardInvoices));
        const QList<CardFaceLine> lines = cardFaceLines(card, cardInvoices, today);
        // The line widgets are rebuilt only when a label, amount or emphasis differs, so a render
        // that changes nothing leaves them alone.
        if (lines != face.shownLines) {
            // takeAt hands over the layout item but does not delete the widget in it, so both are
            // deleted.
            while (QLayoutItem *item = face.lines->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const CardFaceLine &line : lines) {
                face.lines->addWidget(cardFaceLine(line.label, line.amountCents, line.emphasised));
            }
            face.shownLines = lines;
        }
        order.append(face.plastic);
    }
    for (auto it = _faces.begin(); it != _faces.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // A card that was just archived also ends here and gets its row in showArchived. The entry
        // is erased together with the widget, so cardFace never returns a deleted face.
        delete it->plastic;
        it = _faces.erase(it);
    }
    // A card that stays keeps its widget; only its place in the column follows the new order.
    while (QLayoutItem *item = _active->takeAt(0)) {
        // Only the layout item is deleted; the face it held lives on and is added again below.
        delete item;
    }
    for (CardPlastic *plastic : order) {
        _active->addWidget(plastic);
    }
}

// Follows the same three passes as showActive, with a list row in place of a face. A card taken
// out of the archive loses its row here.
void CardsPage::showArchived(const QList<CreditCard> &cards)
{
    QSet<QString> kept;
    QList<ui::ListTile *> order;
    for (const CreditCard &card : cards) {
        kept.insert(card.id);
        auto found = _archived.find(card.id);
        if (found == _archived.end()) {
            ArchivedRow row;
            row.tile = new ui::ListTile(card.name, QStringLiteral("Arquivado"));
            row.tile->setClickable(true);
            connect(row.tile, &ui::ListTile::clicked, this, [this, id = card.id] { openCard(id); });
            found = _archived.insert(card.id, row);
        }
        const QColor color = QColor::fromRgba(card.color);
        // A new row has no avatar yet, so it gets one on its first pass. Later the avatar is
        // replaced only when the card's colour has changed.
        if (found->avatar == nullptr || found->avatar->color() != color) {
            found->avatar = new ui::EntityAvatar(ui::glyphs::creditCard, color, 40);
            found->tile->setLeading(found->avatar);
        }
        // Set on each pass, since a row kept from before still carries the name it had then.
        found->tile->setTitle(card.name);
        order.append(found->tile);
    }
    for (auto it = _archived.begin(); it != _archived.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        delete it->tile;
        it = _archived.erase(it);
    }
    while (QLayoutItem *item = _archivedCard->body()->takeAt(0)) {
        delete item;
    }
    for (ui::ListTile *tile : order) {
        _archivedCard->body()->addWidget(tile);
    }
    _archivedHeader->setVisible(!cards.isEmpty());
    _archivedCard->setVisible(!cards.isEmpty());
}

void CardsPage::openCard(const QString &id)
{
    _context.router.push(cardDetail(id));
}

void CardsPage::newCard()
{
    // The lambda captures the guarded pointer and the context instead of `this`, so the flow does
    // not reach into a destroyed page. The context is held by reference and has to outlive the
    // flow.
    const QPointer<QWidget> anchor(this);
    app::AppContext &context = _context;
    ui::runGuarded(this, [anchor, &context](ui::FlowGuard guard) { return openCardForm(guard, anchor, context); });
}

}  // namespace vorlek::features
