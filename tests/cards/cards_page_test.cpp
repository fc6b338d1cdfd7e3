/*
 * Walks the cards page through its states: cards on show, none yet, and a list that failed to
 * load. Cards and purchases are written through the repository before the page opens, and the
 * tests then wait on the page's scaffold, faces and rows. The failure is a real one, made by
 * renaming the table under the page and undone before the retry.
 */
#include "app/providers/ledger_providers.h"
#include "features/cards/card_plastic.h"
#include "features/cards/cards_page.h"
#include "shared/display/money_format.h"
#include "shared/display/money_text.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/page_scaffold.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// A current account paying the cards, which close on the 3rd and are due on the 10th: a
// purchase of 9 June lies on the open invoice that closes on 3 July.
class CardsScreen : public test::ProfileScreenTest {
protected:
    CardsScreen() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        account = run(container.read(app::accountsRepoProvider)
                          ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Corrente")}));
        cards = container.read(app::cardsRepoProvider);
        for (const Category &category : run(db->select<Category>())) {
            if (category.kind == CategoryKind::expense) {
                categoryId = category.id;
            }
        }
    }

    QString addCard(const QString &name)
    {
        return run(cards->create({.closingDay = 3, .color = 0xFF8E24AA, .dueDay = 10, .limitCents = 500000,
                                  .name = name, .paymentAccountId = account}));
    }

    // Also sets scaffold, which the tests read, so call this before using it.
    CardsPage *open()
    {
        auto *cardsPage = show(new CardsPage(context));
        scaffold = cardsPage->findChild<ui::PageScaffold *>();
        return cardsPage;
    }

    // The amounts shown on a card's face, its invoice lines.
    static QList<qint64> faceAmounts(const CardPlastic *face)
    {
        QList<qint64> amounts;
        for (const auto *amount : face->findChildren<ui::MoneyText *>()) {
            amounts.append(amount->cents());
        }
        return amounts;
    }

    // Matches the visible text, so a hidden button with the same label is passed over; null when
    // none is shown.
    ui::Button *shownButton(const QString &text) const
    {
        for (auto *button : host.findChildren<ui::Button *>()) {
            if (button->isVisible() && button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    QString account;
    QString categoryId;
    std::shared_ptr<CardsRepository> cards;
    // Null until open has run; the page owns it.
    ui::PageScaffold *scaffold = nullptr;
};

}  // namespace

TEST_F(CardsScreen, ShowsEachActiveCardWithItsInvoiceAndLimitAndTheArchivedApart)
{
    const QString active = addCard(QStringLiteral("Roxinho"));
    const QString archived = addCard(QStringLiteral("Antigo"));
    run(cards->setArchived(archived, true));
    TransactionDraft purchase;
    purchase.amountCents = 12345;
    purchase.date = QStringLiteral("2025-06-09");
    purchase.description = QStringLiteral("Mercado");
    purchase.categoryId = categoryId;
    run(cards->createPurchase(purchase, active, 1));

    CardsPage *page = open();
    // The face, the archived row and the invoice amount may arrive in separate refreshes, so all
    // three are awaited before the checks.
    ASSERT_TRUE(waitFor([&] {
        return page->cardFace(active) != nullptr && page->archivedRow(archived) != nullptr
               && faceAmounts(page->cardFace(active)).contains(12345);
    }));
    EXPECT_EQ(scaffold->state(), ui::PageState::content);
    EXPECT_EQ(page->cardFace(archived), nullptr) << "an archived card has no face";
    EXPECT_EQ(page->archivedRow(active), nullptr);
    const auto *limit = page->cardFace(active)->findChild<LimitBar *>();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->usedText(), QStringLiteral("Usado ") + ui::moneyText(12345));
    // The purchase comes off the limit of addCard: 500000 - 12345 leaves 487655 cents.
    EXPECT_EQ(limit->availableText(), QStringLiteral("Disponível ") + ui::moneyText(500000 - 12345));
}

// No card yet: the page invites to the first one, and that button opens the card form.
TEST_F(CardsScreen, WithoutCardsInvitesToRegisterOneAndOpensTheForm)
{
    open();
    // The empty state is awaited first, because the button is searched for once and not polled.
    ASSERT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::empty; }));
    ui::Button *create = shownButton(QStringLiteral("Cadastrar cartão"));
    ASSERT_NE(create, nullptr);
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_TRUE(waitFor([this] {
        auto *form = host.findChild<ui::FormPanel *>(QStringLiteral("cardForm"));
        return form != nullptr && form->isVisible();
    }));
}

TEST_F(CardsScreen, AFailedListShowsTheErrorAndItsRetryReadsAgain)
{
    const QString card = addCard(QStringLiteral("Roxinho"));
    // Renamed after the card is stored and before the page opens, so the first read fails while
    // the card is kept for the retry.
    run(db->customStatement(QStringLiteral("ALTER TABLE cards RENAME TO cards_away")));
    CardsPage *page = open();
    ASSERT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::error; }));
    // Just the page's own words are compared; what follows the colon is the error's text.
    EXPECT_TRUE(scaffold->errorText().startsWith(QStringLiteral("Erro ao carregar os cartões: ")));

    // The table has to be back before the click, or the retry would fail as well.
    run(db->customStatement(QStringLiteral("ALTER TABLE cards_away RENAME TO cards")));
    auto *retry = scaffold->findChild<QAbstractButton *>(QStringLiteral("pageRetryButton"));
    ASSERT_TRUE(retry != nullptr && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    // The stored card showing its face proves that the list was read again, beyond the error being
    // cleared.
    EXPECT_TRUE(waitFor([&] { return scaffold->state() == ui::PageState::content && page->cardFace(card) != nullptr; }));
}
