/*
 * Connects the requests of the bills screen to the application's forms and to the card route.
 * Opening a card is set in every build, while the other actions are set only if the header of
 * their form is found at compile time. An action left unset is an empty std::function, which
 * throws when called, so callers have to test it first. The forms are coroutines started detached,
 * so an action does not wait for its form to finish.
 */
#include "features/bills/bill_actions.h"

#include "shared/ui/detached_task.h"
#include "features/cards/cards_feature.h"

// The forms come with the transactions and cards screens; until a build carries them, their
// actions do nothing.
#if __has_include("features/bills/pay_form.h")
#include "features/bills/pay_form.h"
#define VORLEK_HAS_PAY_FORM 1
#endif
#if __has_include("features/transactions/transaction_form.h")
#include "features/transactions/transaction_form.h"
#define VORLEK_HAS_TRANSACTION_FORM 1
#endif
#if __has_include("features/cards/pay_invoice_form.h")
#include "features/cards/pay_invoice_form.h"
#define VORLEK_HAS_PAY_INVOICE_FORM 1
#endif

namespace vorlek::features {

#ifdef VORLEK_HAS_PAY_FORM
namespace {
// Takes the entry by value, so the coroutine owns its copy. The action only has a reference, which
// may end while the form is still open.
QCoro::Task<void> settleThroughForm(QWidget *anchor, app::AppContext &context, TransactionRecord entry)
{
    co_await showPayForm(anchor, context, std::move(entry));
}
}  // namespace
#endif

#ifdef VORLEK_HAS_PAY_INVOICE_FORM
namespace {
// The invoice is taken by value for the same reason as the entry above.
QCoro::Task<void> payThroughForm(QWidget *anchor, app::AppContext &context, InvoiceSummary invoice)
{
    co_await showPayInvoiceForm(anchor, context, std::move(invoice));
}
}  // namespace
#endif

BillActions defaultBillActions(app::AppContext &context)
{
    BillActions actions;
    // The lambdas hold the context by reference, so it must outlive every copy of the returned
    // actions.
    actions.openCard = [&context](QWidget *, const InvoiceSummary &invoice) {
        context.router.push(cardDetail(invoice.card.id));
    };
#ifdef VORLEK_HAS_PAY_FORM
    actions.settle = [&context](QWidget *anchor, const TransactionRecord &entry) {
        ui::startDetached(settleThroughForm(anchor, context, entry), "bills: settle");
    };
#endif
#ifdef VORLEK_HAS_TRANSACTION_FORM
    actions.open = [&context](QWidget *anchor, const TransactionRecord &entry) {
        TransactionFormArgs args;
        args.existing = entry;
        ui::startDetached(showTransactionForm(anchor, context, std::move(args)), "bills: open entry");
    };
    actions.newBill = [&context](QWidget *anchor) {
        TransactionFormArgs args;
        args.pending = true;
        ui::startDetached(showTransactionForm(anchor, context, std::move(args)), "bills: new bill");
    };
#endif
#ifdef VORLEK_HAS_PAY_INVOICE_FORM
    actions.payInvoice = [&context](QWidget *anchor, const InvoiceSummary &invoice) {
        ui::startDetached(payThroughForm(anchor, context, invoice), "bills: pay invoice");
    };
#endif
    return actions;
}

}  // namespace vorlek::features
