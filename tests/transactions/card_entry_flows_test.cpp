/*
 * Drives the card detail page as a user would, checking how it hands over to the entry form. The
 * fixture stores an account, a card and one purchase on that card, then keeps the repository and
 * the card's id for the tests. A test opens the page, waits for the invoice list to fill, clicks a
 * button or a row, and picks up the form by its object name. Results are read back from the
 * database as well as from the page. Loading is asynchronous, so the tests poll for a condition
 * before they look at widgets.
 */
#include "app/providers/ledger_providers.h"
#include "app/providers/settings_providers.h"
#include "data/repositories/cards_repository.h"
#include "features/cards/card_detail_page.h"
#include "features/transactions/transaction_tile.h"
#include "shared/display/lazy_row_model.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// A card with one purchase on its open invoice, shown on its detail page.
class CardEntryFlows : public test::ProfileScreenTest {
protected:
    // The clock stands at 10 June 2025. The card closes on day 3, so the purchase of 5 June comes
    // after June's closing and sits on an invoice that is still open.
    CardEntryFlows() : test::ProfileScreenTest(QDate(2025, 6, 10)) {}
    void SetUp() override
    {
        // The account comes first because the card needs its id as the payment account.
        const QString account = run(container.read(app::accountsRepoProvider)
                                        ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Corrente")}));
        CardFields fields;
        fields.name = QStringLiteral("Roxinho");
        fields.closingDay = 3;
        fields.dueDay = 10;
        fields.limitCents = 500000;
        fields.paymentAccountId = account;
        cards = container.read(app::cardsRepoProvider);
        cardId = run(cards->create(fields));
        TransactionDraft purchase;
        purchase.amountCents = 15000;
        purchase.date = QStringLiteral("2025-06-05");
        purchase.description = QStringLiteral("Tênis");
        // The loop runs on past a match, so the last expense category wins; the tests do not
        // depend on which one it is.
        for (const Category &category : run(db->select<Category>())) {
            if (category.kind == CategoryKind::expense) {
                purchase.categoryId = category.id;
            }
        }
        // One installment, so the purchase makes a single row; the counts in the tests start from
        // that.
        run(cards->createPurchase(purchase, cardId, 1));
    }

    // Returns once the invoice list has rows. A timeout is recorded as a failure, but the test
    // goes on with the page it got.
    CardDetailPage *openDetail()
    {
        auto *detail = show(new CardDetailPage(context, cardId));
        EXPECT_TRUE(waitFor([this] {
            auto *list = host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries"));
            return list != nullptr && list->rowModel()->rowCount() > 0;
        }));
        return detail;
    }

    // Gives the wait's outcome no say: after a timeout the lookup may return null, so callers
    // assert on the pointer before using it.
    ui::FormPanel *entryForm()
    {
        waitFor([this] {
            auto *form = host.findChild<ui::FormPanel *>(QStringLiteral("transactionForm"));
            return form != nullptr && form->isVisible();
        });
        return host.findChild<ui::FormPanel *>(QStringLiteral("transactionForm"));
    }

    // Deleted entries stay in the table with deletedAt set, so they are filtered out here along
    // with the rows of other cards.
    std::vector<TransactionRecord> cardEntries()
    {
        std::vector<TransactionRecord> rows = run(db->select<TransactionRecord>());
        std::erase_if(rows, [this](const TransactionRecord &row) { return row.cardId != cardId || row.deletedAt; });
        return rows;
    }

    std::shared_ptr<CardsRepository> cards;
    QString cardId;
};

TEST_F(CardEntryFlows, NewPurchaseOpensTheFormOnThisCard)
{
    openDetail();
    auto *button = host.findChild<QAbstractButton *>(QStringLiteral("newPurchaseButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitFor([button] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ui::FormPanel *form = entryForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->findChild<ui::Label *>(QStringLiteral("invoiceHint"))->isVisible()) << "the card is chosen";
    // The field reads digits as cents, so 4990 is 49,90.
    QTest::keyClicks(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->lineEdit(), QStringLiteral("4990"));
    QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("categoryField")), Qt::Key_Down);
    form->submit();
    // One row from SetUp and the new one.
    ASSERT_TRUE(waitFor([this] { return cardEntries().size() == 2; }));
    const auto rows = cardEntries();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const TransactionRecord &row) { return row.amountCents == 4990; }));
    // The new purchase shows on the page, which redrew from the live entries.
    ASSERT_TRUE(waitFor([this] {
        // The list is looked up again on each poll, so no pointer is held across the redraw.
        auto *list = host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries"));
        return list != nullptr && list->rowModel()->rowCount() == 4; // two days, one purchase each
    }));
}

TEST_F(CardEntryFlows, ATappedPurchaseOpensItForEditing)
{
    openDetail();
    auto *list = host.findChild<TransactionListView *>(QStringLiteral("invoiceEntries"));
    ASSERT_EQ(list->rowModel()->rowCount(), 2) << "a day heading and the purchase";
    // The card's name comes with the cards list, which may arrive a turn after the entries.
    EXPECT_TRUE(waitFor([list] { return list->rowModel()->row(1).subtitle.shown(false).endsWith(QStringLiteral(" · Roxinho")); }))
        << "the card is the source";
    // Row 0 is the day heading, so the purchase is row 1. visualRect is in viewport coordinates,
    // which is why the click goes to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowModel()->index(1)).center());
    ui::FormPanel *form = entryForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->submitButton()->text(), QStringLiteral("Salvar alterações"));
    EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->cents(), 15000);
}

TEST_F(CardEntryFlows, AnArchivedCardOffersNoNewPurchase)
{
    run(cards->setArchived(cardId, true));
    openDetail();
    // The absence of a button gives nothing to wait for, so the page gets a moment in which a late
    // update could still show it. The button is expected to exist but stay hidden.
    QTest::qWait(20);
    EXPECT_FALSE(host.findChild<QAbstractButton *>(QStringLiteral("newPurchaseButton"))->isVisible());
}

}  // namespace
