/*
 * Drives the dialog that marks a pending bill as paid, once in a wide window and once in a narrow
 * one. The fixture stores an account, while the bill is just a record in memory handed to the
 * dialog. The test types an amount, submits zero to raise the form's message, then dismisses the
 * dialog and reads what the settled task left.
 */
#include "app/providers/ledger_providers.h"
#include "features/bills/pay_form.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/modal_overlay.h"
#include "support/form_checks.h"
#include "support/profile_screen_fixture.h"

namespace vorlek::features {
namespace {

using test::run;

// The mark-paid form of a pending bill of R$ 89,90 over a profile with one account.
class PayFormTest : public test::ProfileScreenTest {
protected:
    PayFormTest() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        bill.id = QStringLiteral("bill");
        bill.type = TransactionType::expense;
        bill.status = TransactionStatus::pending;
        bill.amountCents = 8990;
        bill.date = QStringLiteral("2025-06-12");
        bill.description = QStringLiteral("Internet");
        bill.accountId = run(container.read(app::accountsRepoProvider)
                                 ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Carteira")}));
        // Held by the fixture so the accounts stay listened to, and waited for so the form opens
        // with them loaded.
        subscriptions.push_back(container.listen(app::accountsProvider, [] {}));
        waitFor([this] { return container.read(app::accountsProvider).hasValue(); });
    }

    TransactionRecord bill;
    std::vector<app::ProviderSubscription> subscriptions;
};

TEST_F(PayFormTest, TakesTheAmountAtOnceTabsInReadingOrderAndShowsItsMessage)
{
    for (const QSize size : {QSize(1000, 800), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        host.resize(size);
        test::activate(host);
        bool done = false;
        // The outer optional tells that the task has ended, the inner one what the dialog
        // answered; dismissed, the inner one is empty.
        std::optional<std::optional<bool>> paid;
        std::exception_ptr error;
        // The task writes into paid, error and done when it ends, so the loop spins on done before
        // reading them.
        auto task = test::detail::settle(showPayForm(&host, context, bill), paid, error, done);
        QCoreApplication::processEvents();
        ui::ModalOverlay *overlay = ui::openOverlays(&host).value(0);
        ASSERT_NE(overlay, nullptr);
        auto *form = overlay->findChild<ui::FormPanel *>(QStringLiteral("payForm"));
        auto *amount = form->findChild<ui::CentsField *>(QStringLiteral("payAmount"));
        // The planned amount is there, selected: a changed bill is typed over it.
        test::typeAtOnce(QStringLiteral("9450"));
        EXPECT_EQ(amount->text(), QStringLiteral("94,50"));
        test::expectReadingOrder(test::tabCycle(), overlay->surface());

        // Zero is refused, so the form stays open and has a message to show.
        amount->setCents(0);
        form->submit();
        ASSERT_TRUE(waitFor([form] { return !form->formError().isEmpty(); }));
        QTest::qWait(0);
        test::expectShownWhole(form->findChild<QWidget *>(QStringLiteral("formError")), overlay);
        test::expectShownWhole(form->submitButton(), overlay);
        ui::dismissOverlays(&host);
        test::detail::spinUntil(done);
        // processEvents leaves deferred deletes waiting; sending them here keeps old widgets out
        // of the next size's searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(paid.has_value());
        EXPECT_FALSE(paid->has_value()) << "dismissed, nothing paid";
    }
}

}  // namespace
}  // namespace vorlek::features
