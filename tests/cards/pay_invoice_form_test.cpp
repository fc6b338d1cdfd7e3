/*
 * Drives the invoice payment form through its real widgets, over a repository database that holds
 * one card purchase of 15000 cents. The constructor stores the account, the card and the purchase,
 * then points the providers at the same clock and repository that the checks use. Each test must
 * publish the accounts with listAccounts() before it opens the form. pay() then runs one whole
 * round of the form and returns the text the user would read, while invoice() and paidTotal() read
 * the outcome back from the database.
 */
#include "features/cards/pay_invoice_form.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/provider_container.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "data/repositories/cards_repository.h"
#include "repositories/repository_fixture.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/snack_bar.h"
#include "support/form_checks.h"

#include <QApplication>

namespace vorlek::features {
namespace {

// A card with a purchase of R$ 150,00 on an invoice, paid through the form in a real window.
class PayInvoiceFormTest : public test::RepositoryTest {
protected:
    // The route table is empty because the form is opened directly on the window, not through a
    // route.
    PayInvoiceFormTest() : router(app::RouteTable{}, [] { return app::SessionStatus::unlocked; })
    {
        checking = addAccount(QStringLiteral("Corrente"));
        cards = std::make_shared<CardsRepository>(*db);
        CardFields fields;
        fields.name = QStringLiteral("Roxinho");
        fields.closingDay = 3;
        fields.dueDay = 10;
        fields.paymentAccountId = checking;
        cardId = test::run(cards->create(fields));
        TransactionDraft purchase = expenseDraft({}, addCategory(), QStringLiteral("2025-06-05"), 15000);
        // The purchase is charged to the card, so the draft must carry no account at all, not even
        // an empty id.
        purchase.accountId.reset();
        test::run(cards->createPurchase(purchase, cardId, 1));
        container.overrideWith(app::clockProvider, std::shared_ptr<const Clock>(clock));
        container.overrideWith(app::cardsRepoProvider, cards);
        window.resize(1280, 720);
        window.show();
    }

    // Reads the database again on every call, so a call after a payment sees the new remaining
    // amount. The single purchase has one instalment, so the first invoice with charges is the one
    // wanted. The fallback records a failure but still returns, and it needs at least one invoice
    // in the list.
    InvoiceSummary invoice() const
    {
        const auto card = test::run(cards->byId(cardId));
        std::vector<TransactionRecord> rows = test::run(db->select<TransactionRecord>());
        const QList<InvoiceSummary> invoices =
            invoicesOf(card, QList<TransactionRecord>(rows.begin(), rows.end()), clock->today());
        for (const InvoiceSummary &summary : invoices) {
            if (summary.chargesCents > 0) {
                return summary;
            }
        }
        ADD_FAILURE() << "no invoice with the purchase";
        return invoices.first();
    }

    // Publishes a snapshot: the override does not follow the database, so call this again after an
    // account is added or changed.
    void listAccounts()
    {
        const std::vector<Account> rows = all<Account>();
        container.overrideWith(app::accountsProvider, app::ListValue<Account>::data(QList<Account>(rows.begin(), rows.end())));
    }

    // Opens the form, types the amount, confirms, and waits for it to close or to show a message.
    QString pay(qint64 cents)
    {
        bool done = false;
        std::exception_ptr error;
        std::optional<bool> paid;
        // The task reports into paid, error and done, which are locals declared before it so that
        // they outlive it. Both normal exits spin until done for the same reason.
        auto task = test::detail::settle(showPayInvoiceForm(&window, context, invoice()), paid, error, done);
        QCoreApplication::processEvents();
        auto *form = window.findChild<ui::FormPanel *>(QStringLiteral("payInvoiceForm"));
        EXPECT_NE(form, nullptr);
        if (form == nullptr) {
            return {};
        }
        form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->setCents(cents);
        // The form may be destroyed once it closes. QPointer then turns null, so the loop and the
        // check below can still ask about it.
        const QPointer<ui::FormPanel> open(form);
        form->submit();
        while (open != nullptr && open->isBusy()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // A form that is still here, idle and not done has refused the input. A vanished or
        // finished one has stored the payment.
        if (open != nullptr && !open->isDone()) {
            const QString message = open->formError();
            ui::dismissOverlays(&window);
            test::detail::spinUntil(done);
            EXPECT_EQ(paid, std::optional(false)) << "nothing stored";
            // The dismissed form goes at the next turn; the next look-up must not find it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return message;
        }
        // Waits for the form's own result, since the panel can be done before the awaiting task
        // has received its value.
        test::detail::spinUntil(done);
        EXPECT_EQ(paid, std::optional(true));
        // Deletes the closed form now, so that a second pay() in the same test cannot find it by
        // name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui::SnackBarHost::of(&window)->text();
    }

    qint64 paidTotal(const QString &accountId)
    {
        qint64 total = 0;
        for (const TransactionRecord &entry : all<TransactionRecord>()) {
            // Only payments that are not deleted and that left this account count, so a payment
            // booked to another account would show up as a missing amount.
            if (entry.type == TransactionType::cardPayment && !entry.deletedAt && entry.accountId == accountId) {
                total += entry.amountCents;
            }
        }
        return total;
    }

    app::ProviderContainer container;
    app::Router router;
    app::AppContext context{container, router};
    QWidget window;
    std::shared_ptr<CardsRepository> cards;
    QString checking;
    QString cardId;
};

TEST_F(PayInvoiceFormTest, PaysInPartThenInFull)
{
    listAccounts();
    // 10000 of the 15000 leaves 5000 open, hence the partial message. The second payment of
    // exactly 5000 brings the remainder to 0 and gets the other text.
    EXPECT_EQ(pay(10000), QStringLiteral("Pagamento parcial registrado."));
    EXPECT_EQ(paidTotal(checking), 10000);
    EXPECT_EQ(invoice().remainingCents(), 5000);

    EXPECT_EQ(pay(5000), QStringLiteral("Fatura paga."));
    EXPECT_EQ(paidTotal(checking), 15000);
    EXPECT_EQ(invoice().remainingCents(), 0);
}

TEST_F(PayInvoiceFormTest, RefusesNoAmountAndAStalePayingAccount)
{
    listAccounts();
    EXPECT_EQ(pay(0), QStringLiteral("Informe um valor maior que zero."));

    // The card still names the account, but it was archived: the form lists it no more.
    test::run(AccountsRepository(*db).setArchived(checking, true));
    // With a second account present the list is not empty, so the refusal comes from the card's
    // own account being no longer on offer.
    addAccount(QStringLiteral("Poupança"));
    listAccounts();
    EXPECT_EQ(pay(15000), QStringLiteral("Escolha a conta que paga."));
    EXPECT_EQ(paidTotal(checking), 0);
}

TEST_F(PayInvoiceFormTest, TakesTheAmountAtOnceTabsInReadingOrderAndShowsItsMessage)
{
    listAccounts();
    // The same checks run in a wide and in a narrow window. No round stores a payment, so each one
    // starts from the full 15000.
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        window.resize(size);
        test::activate(window);
        bool done = false;
        std::exception_ptr error;
        std::optional<bool> paid;
        auto task = test::detail::settle(showPayInvoiceForm(&window, context, invoice()), paid, error, done);
        QCoreApplication::processEvents();
        const QList<ui::ModalOverlay *> open = ui::openOverlays(&window);
        ASSERT_EQ(open.size(), 1);
        auto *form = open.constFirst()->findChild<ui::FormPanel *>(QStringLiteral("payInvoiceForm"));
        ASSERT_NE(form, nullptr);
        // The remaining R$ 150,00 is there, selected: what is typed replaces it.
        test::typeAtOnce(QStringLiteral("5000"));
        // The digits are read as cents: 5000 becomes 50,00. Had the old amount not been selected,
        // its digits would have stayed in the text.
        EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->text(), QStringLiteral("50,00"));
        test::expectReadingOrder(test::tabCycle(), open.constFirst()->surface());

        form->findChild<ui::CentsField *>(QStringLiteral("amountField"))->setCents(0);
        form->submit();
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->formError().isEmpty(); }));
        // One more pass of the event loop lets the layout make room for the new message before its
        // geometry is checked.
        QTest::qWait(0);
        test::expectShownWhole(form->findChild<QWidget *>(QStringLiteral("formError")), open.constFirst());
        test::expectShownWhole(form->submitButton(), open.constFirst());
        ui::dismissOverlays(&window);
        test::detail::spinUntil(done);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(paidTotal(checking), 0);
}

}  // namespace
}  // namespace vorlek::features
