/*
 * Runs the form that pays a card invoice. showPayInvoiceForm fills one PaymentDraft from the
 * clock, the account list and the summary, and shares it by pointer with the form's handlers.
 * Account and date edits write into that draft, while the amount stays in its field until submit.
 * Confirming goes through confirmPayment, which validates, awaits the repository and only then
 * closes the form with true. A form closed without a result counts as not paid.
 */
#include "features/cards/pay_invoice_form.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "core/money.h"
#include "data/repositories/cards_repository.h"
#include "features/cards/cards_view_model.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/chips.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/label.h"
#include "shared/ui/snack_bar.h"

#include <QHBoxLayout>
#include <QPointer>

#include <memory>

namespace vorlek::features {

namespace {

// What the form edits; the summary stays as it was when the form opened.
struct PaymentDraft {
    InvoiceSummary invoice;
    QList<Account> accounts;
    // Starts as the card's own payment account, which may be absent from accounts; it has to pass
    // through listedAccount before it is shown or paid from.
    std::optional<QString> accountId;
    QDate date;
    // Read once at opening, so a form left open past midnight still compares against the day it
    // started on.
    QDate today;
};

// Copied by value into handlers and coroutines. The pointers are guarded, so a copy that outlives
// the form holds null instead of a dangling address.
struct PaymentFields {
    QPointer<ui::CentsField> amount;
    QPointer<ui::ChoiceChip> todayChip;
    QPointer<ui::ActionChip> otherDateChip;
};

// Derives both chips from the draft, so it must run after each change of date. With today as 10
// May, a date of 10 May checks the first chip and resets the second to its prompt; 8 May unchecks
// the first and puts the formatted date on the second.
void refreshDateChips(const PaymentFields &fields, const PaymentDraft &draft)
{
    const bool isToday = draft.date == draft.today;
    fields.todayChip->setChecked(isToday);
    fields.otherDateChip->setText(isToday ? QStringLiteral("Outra data") : formatDate(draft.date));
}

QCoro::Task<void> pickPaymentDate(ui::FlowGuard guard, std::shared_ptr<PaymentDraft> draft, PaymentFields fields)
{
    const std::optional<QDate> picked = co_await ui::pickDate(fields.otherDateChip.data(),
                                                              {.initial = draft->date,
                                                               .first = QDate(2000, 1, 1),
                                                               .last = QDate(2100, 1, 1),
                                                               .helpText = QStringLiteral("Data do pagamento")});
    // The form can close while the picker is open, so the chips are touched only after this check.
    // A cancelled picker leaves draft and chips as they were.
    guard.check();
    if (picked) {
        draft->date = *picked;
        refreshDateChips(fields, *draft);
    }
}

// Nothing is stored until amount and account pass validation; a problem is shown on the form,
// which stays open for another try. The form closes only after the awaited write has finished.
QCoro::Task<void> confirmPayment(ui::FlowGuard guard, app::AppContext &context, std::shared_ptr<PaymentDraft> draft,
                                 PaymentFields fields, QPointer<ui::FormPanel> panel, ui::FormCloser<bool> close)
{
    const qint64 amount = fields.amount->cents();
    // An account archived or deleted since the card named it is not one the user can see.
    const std::optional<QString> account = listedAccount(draft->accountId, draft->accounts);
    // The dereference of account further down relies on this call reporting a missing account as a
    // problem.
    if (const auto problem = invoicePaymentProblem(amount, account)) {
        panel->setFormError(*problem);
        co_return;
    }
    const auto repository = context.container.read(app::cardsRepoProvider);
    // Taken before the await, while the panel is known to exist: the message appears after close,
    // when the panel can no longer serve as its anchor.
    const QPointer<QWidget> window = panel->window();
    co_await repository->payInvoice({.accountId = *account,
                                     .amountCents = amount,
                                     .cardId = draft->invoice.card.id,
                                     .date = toIsoDate(draft->date),
                                     .invoiceMonth = draft->invoice.monthKey});
    guard.check();
    panel->markDone();
    close(true);
    if (window != nullptr) {
        ui::showMessage(window.data(), invoicePaymentMessage(amount, draft->invoice));
    }
}

QWidget *buildPaymentForm(app::AppContext &context, const std::shared_ptr<PaymentDraft> &draft,
                          ui::FormCloser<bool> close)
{
    const InvoiceSummary &invoice = draft->invoice;
    auto *panel = new ui::FormPanel(QStringLiteral("Pagar fatura"), QStringLiteral("Confirmar pagamento"));
    panel->setObjectName(QStringLiteral("payInvoiceForm"));
    panel->submitButton()->setGlyph(ui::glyphs::check);

    auto *about = new ui::Label(invoice.card.name + QStringLiteral(" · ") + invoiceMonthLabel(invoice.monthKey) +
                                    QStringLiteral(" · vence ") + formatDate(invoice.dueDate),
                                &ui::TextTheme::bodyMedium, &ui::ColorScheme::onSurfaceVariant);
    about->setWordWrap(true);
    panel->addFieldWidget(about);
    // Shown in plain even while values are hidden: the user is paying this amount.
    auto *remaining = new ui::Label(QStringLiteral("Falta pagar ") + formatCents(invoice.remainingCents()),
                                    &ui::TextTheme::titleMedium);
    remaining->setObjectName(QStringLiteral("remainingLabel"));
    panel->addFieldWidget(remaining);

    PaymentFields fields;
    fields.amount = panel->addField(new ui::CentsField(QStringLiteral("Valor a pagar")));
    fields.amount->setObjectName(QStringLiteral("amountField"));
    fields.amount->setHelperText(QStringLiteral("Pode ser menor que o total (pagamento parcial)."));
    // An overpaid invoice has a negative remainder, so -500 cents starts the field at 0, while
    // 12000 cents starts it at the full 12000.
    fields.amount->setCents(std::max<qint64>(invoice.remainingCents(), 0));

    auto *account = panel->addField(new ui::DropDown(QStringLiteral("Conta que paga")));
    account->setObjectName(QStringLiteral("accountField"));
    std::vector<ui::DropDownItem> items;
    for (const Account &listed : draft->accounts) {
        items.push_back({.text = listed.name, .value = listed.id});
    }
    account->setItems(std::move(items));
    if (const auto shown = listedAccount(draft->accountId, draft->accounts)) {
        account->setCurrentValue(*shown);
    } else {
        // No selection makes the missing account visible; leaving the first entry shown would
        // suggest an account the draft does not hold.
        account->setCurrentIndex(-1);
    }
    // Connected after the preselection above, so setting up the field does not write to the draft.
    QObject::connect(account, &ui::DropDown::activated, account,
                     [draft](int, const QVariant &value) { draft->accountId = value.toString(); });

    auto *dates = new QWidget;
    auto *datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    datesRow->setSpacing(8);
    fields.todayChip = new ui::ChoiceChip(QStringLiteral("Hoje"));
    fields.todayChip->setObjectName(QStringLiteral("todayChip"));
    fields.otherDateChip = new ui::ActionChip(QStringLiteral("Outra data"), ui::glyphs::calendarToday);
    fields.otherDateChip->setObjectName(QStringLiteral("otherDateChip"));
    datesRow->addWidget(fields.todayChip);
    datesRow->addWidget(fields.otherDateChip);
    datesRow->addStretch(1);
    panel->addFieldWidget(dates);
    refreshDateChips(fields, *draft);
    // Refreshing after the click also restores the checked state when the date was already today
    // and the click toggled the chip off.
    QObject::connect(fields.todayChip, &QAbstractButton::clicked, panel, [draft, fields] {
        draft->date = draft->today;
        refreshDateChips(fields, *draft);
    });
    QObject::connect(fields.otherDateChip, &QAbstractButton::clicked, panel, [panel, draft, fields] {
        ui::runGuarded(panel, [draft, fields](ui::FlowGuard guard) { return pickPaymentDate(guard, draft, fields); });
    });

    const QPointer<ui::FormPanel> self(panel);
    // The context is held by reference and must outlive the form; the panel is held through a
    // guarded pointer because this closure is handed to the panel itself.
    panel->setSubmit([&context, draft, fields, self, close](ui::FlowGuard guard) {
        return confirmPayment(guard, context, draft, fields, self, close);
    });
    return panel;
}

}  // namespace

QCoro::Task<bool> showPayInvoiceForm(QWidget *anchor, app::AppContext &context, InvoiceSummary summary)
{
    auto draft = std::make_shared<PaymentDraft>();
    draft->today = context.container.read(app::clockProvider)->today();
    draft->date = draft->today;
    draft->accountId = summary.card.paymentAccountId;
    draft->accounts = payingAccounts(context.container.read(app::accountsProvider).valueOr());
    // Moved last, since the payment account was still read from the summary above.
    draft->invoice = std::move(summary);
    const std::optional<bool> paid = co_await ui::showAdaptiveForm<bool>(
        anchor, [&context, draft](ui::FormCloser<bool> close) { return buildPaymentForm(context, draft, close); });
    co_return paid.value_or(false);
}

}  // namespace vorlek::features
