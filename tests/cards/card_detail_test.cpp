/*
 * Checks that the card pages follow the database in place: new payments, purchases, edits and
 * archiving must reach the widgets already on show, without losing the scroll position or
 * rebuilding what has not changed. The fixture writes through the repositories and then waits on
 * the widgets, since a change reaches the page through providers and the event loop. One test
 * works out the expected invoices from the whole list of entries and compares them with what the
 * page shows, month by month. The others hold on to widgets before a change and ask afterwards
 * whether they are still the same ones.
 */
#include "shared/display/error_state.h"
#include "app/providers/ledger_providers.h"
#include "core/money.h"
#include "data/repositories/cards_repository.h"
#include "features/cards/card_detail_page.h"
#include "features/cards/card_plastic.h"
#include "features/cards/cards_page.h"
#include "features/cards/cards_view_model.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/row_list_model.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "shared/ui/modal_overlay.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// On 10 June 2025, a card closing on the 3rd and due on the 10th: six purchases on the open
// invoice of July, two payments on it, and a purchase in three installments, which leaves
// invoices for August and September after it.
class CardScreens : public test::ProfileScreenTest {
protected:
    CardScreens() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    void SetUp() override
    {
        account = run(container.read(app::accountsRepoProvider)
                          ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Corrente")}));
        // The last expense category found is kept; the purchases need one, and which one makes no
        // difference to the tests.
        for (const Category &category : run(db->select<Category>())) {
            if (category.kind == CategoryKind::expense) {
                categoryId = category.id;
            }
        }
        cards = container.read(app::cardsRepoProvider);
        cardId = addCard(QStringLiteral("Roxinho"));
        for (int i = 0; i < 6; ++i) {
            // The days run from the 4th to the 8th and i = 5 comes back to the 4th, so one day has
            // two purchases. The remainder keeps the day to one digit, as the leading zero is part
            // of the text. All six fall after the closing of 3 June, hence on the July invoice.
            purchase(cardId, 1000 + i, QStringLiteral("2025-06-0%1").arg(4 + i % 5));
        }
        purchase(cardId, 30000, QStringLiteral("2025-06-09"), 3);
        pay(cardId, 100);
        pay(cardId, 200);
    }

    QString addCard(const QString &name)
    {
        CardFields fields;
        fields.name = name;
        fields.closingDay = 3;
        fields.dueDay = 10;
        fields.limitCents = 500000;
        fields.paymentAccountId = account;
        return run(cards->create(fields));
    }
    // The draft's type is left at its default here; the refund further down sets income itself.
    // The shared description is what entryNamed looks for.
    void purchase(const QString &card, qint64 cents, const QString &date, qint64 installments = 1)
    {
        TransactionDraft draft;
        draft.amountCents = cents;
        draft.date = date;
        draft.description = QStringLiteral("Compra");
        draft.categoryId = categoryId;
        run(cards->createPurchase(draft, card, installments));
    }
    // The date and the invoice month are fixed, so every payment made through here goes to July
    // 2025, whatever the card.
    void pay(const QString &card, qint64 cents)
    {
        run(cards->payInvoice({.accountId = account, .amountCents = cents, .cardId = card,
                               .date = QStringLiteral("2025-06-10"), .invoiceMonth = QStringLiteral("2025-07")}));
    }

    // Waits for exactly the two payments of SetUp, so a test must call this before it adds a
    // payment of its own.
    CardDetailPage *openDetail()
    {
        auto *detail = show(new CardDetailPage(context, cardId));
        EXPECT_TRUE(waitFor([this] { return payments() != nullptr && payments()->rowModel()->rowCount() == 2; }));
        return detail;
    }
    TransactionListView *payments() { return host.findChild<TransactionListView *>(QStringLiteral("invoicePayments")); }
    // Runs the layout passes a render asked for, so the scroll range is the final one.
    static void settleLayouts()
    {
        // A layout pass can ask for another one in the widget around it, so a single round may
        // stop short of the final size.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // The page body's scroll bar; the error state scrolls on its own.
    QScrollBar *pageScroll(QWidget *page)
    {
        // The first scroll area that is not an error state is taken, and null comes back when
        // there is none. The tests use the result unchecked, so the page has to be built first.
        for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
            if (dynamic_cast<ui::ErrorState *>(area) == nullptr) {
                return area->verticalScrollBar();
            }
        }
        return nullptr;
    }
    ui::FormPanel *openForm(const QString &name)
    {
        // The result of the wait is dropped and the form looked up again, so null means that no
        // form of that name exists. One that exists but stayed hidden is still returned.
        waitFor([&] {
            auto *form = host.findChild<ui::FormPanel *>(name);
            return form != nullptr && form->isVisible();
        });
        return host.findChild<ui::FormPanel *>(name);
    }

    TransactionRecord entryNamed(const QString &description)
    {
        // The select asks for no order, so among several entries of the same description the
        // caller must not count on a particular one. Removed entries are skipped, which lets a
        // second call for "Compra" find another purchase after the first was removed.
        for (const TransactionRecord &entry : run(db->select<TransactionRecord>())) {
            if (entry.description == description && !entry.deletedAt) {
                return entry;
            }
        }
        // The failure is recorded and an empty record returned, so the test runs on and reports
        // what follows from it too.
        ADD_FAILURE() << "no entry " << description.toStdString();
        return {};
    }
    // Every live entry in the list's order, as the whole list in memory gave the page before.
    QList<TransactionRecord> everyEntry()
    {
        // The subscription is made on the first call and kept with the fixture, so later calls
        // read a provider that is still listened to.
        if (!wholeList) {
            wholeList.emplace(container.listen(app::transactionsProvider, [] {}));
            EXPECT_TRUE(waitFor([this] { return container.read(app::transactionsProvider).hasValue(); }));
        }
        return container.read(app::transactionsProvider).valueOr();
    }
    static ui::ListRows shownRows(const TransactionListView *view)
    {
        ui::ListRows rows;
        // A view not built yet gives an empty list, so this can be polled before the page has its
        // lists.
        for (int position = 0; view != nullptr && position < view->rowModel()->rowCount(); ++position) {
            rows.append(view->rowModel()->row(position));
        }
        return rows;
    }
    TransactionListView *purchasesList() { return host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries")); }

    // Empty until everyEntry is first called.
    std::optional<app::ProviderSubscription> wholeList;
    QString account;
    QString categoryId;
    std::shared_ptr<CardsRepository> cards;
    QString cardId;
};

// Every invoice of the card, in use and archived, shows the figures, the purchases and the
// payments that its invoices made of the whole list gave.
TEST_F(CardScreens, EachInvoiceShowsWhatTheWholeListGave)
{
    // The refund, the removed purchase, the later one and the moved one give the invoices
    // something to get wrong: a credit, a deleted entry, an order within a day and a changed
    // month.
    TransactionDraft refund;
    refund.type = TransactionType::income;
    refund.amountCents = 400;
    refund.date = QStringLiteral("2025-06-06");
    refund.description = QStringLiteral("Estorno");
    refund.categoryId = categoryId;
    run(cards->createPurchase(refund, cardId, 1));
    purchase(cardId, 900, QStringLiteral("2025-06-07"));
    // The removed entry stays out of the expected figures as well, since both sides must leave it
    // out.
    run(std::shared_ptr<TransactionsRepository>(container.read(app::transactionsRepoProvider))->remove(entryNamed(QStringLiteral("Compra")).id));
    // Created after the others: first among the entries of its day.
    clock->advanceMicroseconds(1'000'000);
    purchase(cardId, 777, QStringLiteral("2025-06-05"));
    // A purchase its new date moves to the invoice before.
    TransactionRecord moved = entryNamed(QStringLiteral("Compra"));
    // The card closes on the 3rd, and 20 May lies between the closings of 3 May and 3 June, so the
    // purchase goes to the June invoice.
    TransactionDraft earlier;
    earlier.amountCents = moved.amountCents;
    earlier.date = QStringLiteral("2025-05-20");
    earlier.description = QStringLiteral("Mudou");
    earlier.categoryId = categoryId;
    run(cards->editPurchase(moved, earlier));

    auto *detail = show(new CardDetailPage(context, cardId));
    const QDate today(2025, 6, 10);
    // The card and the lookups are read again in each round, because archiving changes the card
    // that the expected summaries and tiles are made from.
    for (const bool archived : {false, true}) {
        run(cards->setArchived(cardId, archived));
        const QList<TransactionRecord> all = everyEntry();
        CreditCard card = run(cards->byId(cardId));
        const TransactionLookups lookups{.categories = container.read(app::categoriesByIdProvider),
                                         .accounts = container.read(app::accountsByIdProvider),
                                         .cards = container.read(app::cardsByIdProvider)};
        const QList<InvoiceSummary> invoices = invoicesOf(card, all, today);
        // June from the moved purchase, July, and August and September from the installments make
        // at least four.
        ASSERT_GE(invoices.size(), 4);
        for (const InvoiceSummary &invoice : invoices) {
            QList<TransactionRecord> purchases;
            ui::ListRows paymentRows;
            for (const TransactionRecord &entry : invoice.items()) {
                // The page shows payments in a list of their own, as plain tiles, and the rest
                // grouped with the day in mind, so the expected rows are split the same way.
                if (entry.type == TransactionType::cardPayment) {
                    paymentRows.append(transactionTile(entry, lookups));
                } else {
                    purchases.append(entry);
                }
            }
            const ui::ListRows purchaseRows = groupedTransactions(purchases, lookups, std::nullopt, today);
            detail->chooseInvoice(invoice.monthKey);
            // Month, archived flag and both lists are awaited together; the figures below are read
            // once all of them belong to this invoice, not to the one shown before.
            ASSERT_TRUE(waitFor([&] {
                const auto shown = detail->shownInvoice();
                return shown && shown->monthKey == invoice.monthKey && shown->card.archived == archived
                       && shownRows(purchasesList()) == purchaseRows && shownRows(payments()) == paymentRows;
            })) << invoice.monthKey.toStdString() << (archived ? " archived" : "");
            const InvoiceSummary shown = *detail->shownInvoice();
            EXPECT_EQ(shown.chargesCents, invoice.chargesCents) << invoice.monthKey.toStdString();
            EXPECT_EQ(shown.creditsCents, invoice.creditsCents) << invoice.monthKey.toStdString();
            EXPECT_EQ(shown.paymentsCents, invoice.paymentsCents) << invoice.monthKey.toStdString();
            EXPECT_EQ(shown.status, invoice.status) << invoice.monthKey.toStdString();
            EXPECT_EQ(shown.itemCount(), invoice.itemCount()) << invoice.monthKey.toStdString();
            // The label depends on all items: an invoice holding just a payment would not show it.
            EXPECT_EQ(host.findChild<ui::Label *>(QStringLiteral("noPurchases"))->isVisible(), invoice.items().isEmpty());
        }
        // The limit is taken over all the card's entries, so the bar must read the same whichever
        // invoice is chosen.
        EXPECT_EQ(detail->findChild<LimitBar *>()->usedText(), QStringLiteral("Usado ") + formatCents(limitUsed(card, all)));
    }

    // A purchase while the invoice is on show joins its list in place.
    run(cards->setArchived(cardId, false));
    detail->chooseInvoice(QStringLiteral("2025-07"));
    ASSERT_TRUE(waitFor([&] { return detail->shownInvoice() && detail->shownInvoice()->monthKey == QStringLiteral("2025-07"); }));
    // A reset would also end with the right rows, so the spy is what tells an insertion from a
    // reload.
    QSignalSpy resets(purchasesList()->rowModel(), &QAbstractItemModel::modelReset);
    const int before = purchasesList()->rowModel()->rowCount();
    // SetUp already bought on 8 June (i = 4 gives 4 + 4), so the day is not new to the list and
    // the count rises by exactly one.
    purchase(cardId, 4321, QStringLiteral("2025-06-08"));
    ASSERT_TRUE(waitFor([&] { return purchasesList()->rowModel()->rowCount() == before + 1; }));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(CardScreens, ADetailUpdatesInPlaceUnderAnOpenDialogAndKeepsItsScroll)
{
    // Low enough for the page to scroll; without a range the check on the position would prove
    // nothing.
    host.resize(1000, 600);
    CardDetailPage *detail = openDetail();
    QScrollBar *scroll = pageScroll(detail);
    ASSERT_TRUE(waitFor([scroll] { return scroll->maximum() > 0; }));
    settleLayouts();
    // The end is the most sensitive place: a scroll bar cuts its value down as soon as its maximum
    // shrinks, so even a short-lived rebuild would move it.
    scroll->setValue(scroll->maximum());
    const int position = scroll->value();
    // A QPointer turns null when its widget is deleted, so a rebuilt widget is noticed even if it
    // landed at the old address.
    const QPointer<TransactionListView> shownPayments(payments());
    const QPointer<TransactionListView> purchases(host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries")));
    const QPointer<CardPlastic> plastic(detail->findChild<CardPlastic *>());

    // A payment arrives while the purchase form is open over the page.
    QTest::mouseClick(host.findChild<QAbstractButton *>(QStringLiteral("newPurchaseButton")), Qt::LeftButton);
    ASSERT_NE(openForm(QStringLiteral("transactionForm")), nullptr);
    pay(cardId, 300);
    ASSERT_TRUE(waitFor([&] { return shownPayments != nullptr && shownPayments->rowModel()->rowCount() == 3; }))
        << "the same list takes the new row";
    EXPECT_EQ(payments(), shownPayments.data());
    EXPECT_EQ(host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries")), purchases.data());
    EXPECT_EQ(detail->findChild<CardPlastic *>(), plastic.data());
    EXPECT_EQ(scroll->value(), position) << scroll->maximum();
    // Nothing was built over the dialog: it is still the topmost thing in the window.
    const auto children = host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Qt keeps child widgets in stacking order, the topmost last.
    EXPECT_NE(qobject_cast<ui::ModalOverlay *>(children.last()), nullptr);
    ui::dismissOverlays(&host);

    // An edit of the card redraws its face in place too.
    CardFields renamed;
    // The edit takes a full set of fields, so the unchanged ones are given again with the values
    // addCard used.
    renamed.name = QStringLiteral("Roxo");
    renamed.closingDay = 3;
    renamed.dueDay = 10;
    renamed.limitCents = 500000;
    renamed.paymentAccountId = account;
    run(cards->edit(cardId, renamed));
    // Asked through the face held from before, so a new face with the new name would not satisfy
    // the wait.
    ASSERT_TRUE(waitFor([&] { return plastic->findChild<ui::Label *>(QStringLiteral("cardName"))->text() == renamed.name; }));
    EXPECT_EQ(scroll->value(), position);
}

TEST_F(CardScreens, AnInvoicePaidInFullStaysOnShow)
{
    CardDetailPage *detail = openDetail();
    ASSERT_TRUE(detail->shownInvoice().has_value());
    EXPECT_EQ(detail->shownInvoice()->monthKey, QStringLiteral("2025-07")) << "the open invoice";
    auto *payButton = host.findChild<ui::Button *>(QStringLiteral("payInvoiceButton"));
    // Shown is not yet clickable: until the layout has run, the button may have no height, and
    // a click at its centre misses it.
    ASSERT_TRUE(waitFor([payButton] { return payButton->isVisible() && !payButton->rect().isEmpty(); }));

    // A dismissed form leaves the page choosing its invoice as before.
    QTest::mouseClick(payButton, Qt::LeftButton);
    ASSERT_NE(openForm(QStringLiteral("payInvoiceForm")), nullptr);
    ui::dismissOverlays(&host);
    // An empty key means that the page picks the invoice by itself, which is what dismissing must
    // leave behind.
    EXPECT_TRUE(waitFor([detail] { return detail->chosenKey() == std::nullopt; }));
    // Clears the dismissed form away; otherwise openForm could find it by name and hand it back in
    // place of the second one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::mouseClick(payButton, Qt::LeftButton);
    ui::FormPanel *form = openForm(QStringLiteral("payInvoiceForm"));
    ASSERT_NE(form, nullptr);
    // The form may be deleted once it is done, so the wait takes a null pointer as finished and
    // touches isDone just while the form lives.
    const QPointer<ui::FormPanel> open(form);
    // Submitted as it opened: the amount and account it proposes are enough to settle the whole
    // invoice.
    form->submit();
    ASSERT_TRUE(waitFor([&] { return open == nullptr || open->isDone(); }));
    // Paid in full, the invoice would give way to the last future one; the payment's stays.
    ASSERT_TRUE(waitFor([detail] {
        const auto shown = detail->shownInvoice();
        return shown && shown->status == InvoiceStatus::paid;
    }));
    // The installments run to September, so by the default choice the page would have jumped to
    // 2025-09.
    EXPECT_EQ(detail->shownInvoice()->monthKey, QStringLiteral("2025-07"));
    EXPECT_EQ(host.findChild<ui::Label *>(QStringLiteral("invoiceMonth"))->text(), QStringLiteral("Fatura de Julho de 2025"));
}

TEST_F(CardScreens, TheInvoiceStatusFollowsTheTheme)
{
    ui::ThemeController theme(ui::Brightness::light);
    theme.attach(&host);
    openDetail();
    auto *status = host.findChild<ui::Label *>(QStringLiteral("invoiceStatus"));
    // The theme starts light, so dark comes first and both steps are real changes.
    for (const auto preference : {ui::ThemePreference::dark, ui::ThemePreference::light}) {
        theme.setPreference(preference);
        // Colours may still be on their way between the two themes; ending the animation makes the
        // one read here final.
        theme.finishAnimation();
        EXPECT_EQ(status->palette().color(QPalette::WindowText), invoiceStatusColor(theme.theme(), InvoiceStatus::open));
    }
}

TEST_F(CardScreens, TheCardsListUpdatesEachCardInPlaceAndKeepsItsScroll)
{
    // Four cards in a window 500 high give the list something to scroll. This one is changed and
    // then archived, while the card of SetUp serves as the untouched neighbour.
    const QString last = addCard(QStringLiteral("Verde"));
    addCard(QStringLiteral("Azul"));
    addCard(QStringLiteral("Preto"));
    host.resize(1000, 500);
    auto *page = show(new CardsPage(context));
    ASSERT_TRUE(waitFor([&] { return page->cardFace(last) != nullptr; }));
    QScrollBar *scroll = pageScroll(page);
    ASSERT_TRUE(waitFor([scroll] { return scroll->maximum() > 0; }));
    settleLayouts();
    scroll->setValue(scroll->maximum());
    const int position = scroll->value();
    const QPointer<CardPlastic> first(page->cardFace(cardId));
    const QPointer<CardPlastic> changed(page->cardFace(last));
    // The bar is looked up once and asked again after the purchase, so its own text has to change.
    auto *limit = changed->findChild<LimitBar *>();
    EXPECT_EQ(limit->usedText(), QStringLiteral("Usado ") + formatCents(0));

    purchase(last, 12345, QStringLiteral("2025-06-09"));
    ASSERT_TRUE(waitFor([&] { return limit->usedText() == QStringLiteral("Usado ") + formatCents(12345); }));
    EXPECT_EQ(page->cardFace(last), changed.data());
    EXPECT_EQ(page->cardFace(cardId), first.data());
    EXPECT_EQ(scroll->value(), position);

    // Archived, the card leaves the faces for the archived rows; the others stay as they were.
    run(cards->setArchived(last, true));
    // The row is awaited first, since the archived card leaves the faces with the same refresh
    // that the missing face below relies on.
    ASSERT_TRUE(waitFor([&] { return page->archivedRow(last) != nullptr; }));
    EXPECT_EQ(page->cardFace(last), nullptr);
    EXPECT_EQ(page->cardFace(cardId), first.data());
}

}  // namespace
