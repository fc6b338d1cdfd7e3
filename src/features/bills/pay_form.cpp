/*
 * Settles a pending entry from a form and carries the answers to the repository. The entry, the
 * account and the date live in one shared PayState: the widget handlers write to it and the submit
 * coroutine reads it on confirmation, while the amount is read straight from its field.
 * showPayForm opens the form and yields what the closer passes, true after a payment. The payment
 * and date coroutines may outlive the widgets, so both consult their guard after a suspension
 * before touching them again.
 */
#include "features/bills/pay_form.h"

#include "features/bills/bill_tile.h"

#include "app/providers/ledger_providers.h"
#include "app/providers/run_providers.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/money.h"
#include "domain/enums.h"
#include "features/transactions/entry_date_chips.h"
#include "shared/icons/app_icons.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/label.h"
#include "shared/ui/snack_bar.h"

#include <QPointer>

namespace vorlek::features {
namespace {

// Picks between the receiving and the paying wording; whatever is not income reads as a payment.
bool isIncome(const TransactionRecord &entry) { return entry.type == TransactionType::income; }

// The accounts offered: every account in order, an archived one only when it is the chosen one.
std::vector<ui::DropDownItem> accountItems(const QList<Account> &accounts, const QString &chosen)
{
    std::vector<ui::DropDownItem> items;
    for (const Account &account : accounts) {
        // With A and C in use and B archived, a chosen B gives A, B, C, while a chosen A gives A,
        // C.
        if (account.archived && account.id != chosen) {
            continue;
        }
        items.push_back({.text = account.name, .value = account.id});
    }
    return items;
}

// Held through a shared_ptr because signal handlers and coroutines use it together, and a
// coroutine may still be suspended when the form is gone. accountId is empty while the entry has
// no account, date is an ISO date, and offeredIds is filled once, while the form is built.
struct PayState {
    TransactionRecord entry;
    QString accountId;
    QString date;
    QStringList offeredIds;
};

QCoro::Task<void> confirmPayment(ui::FlowGuard guard, QPointer<ui::FormPanel> panel, QPointer<ui::CentsField> amount,
                                 std::shared_ptr<PayState> state, std::shared_ptr<TransactionsRepository> repository,
                                 ui::FormCloser<bool> close)
{
    // The amount is checked first, then the account; the first failure shows its message and
    // returns before the panel turns busy, so the form stays open for a correction.
    const qint64 cents = amount->cents();
    if (cents <= 0) {
        panel->setFormError(QStringLiteral("Informe um valor maior que zero."));
        co_return;
    }
    // An account that is no longer offered (archived or deleted elsewhere) is not a choice.
    if (!state->offeredIds.contains(state->accountId)) {
        panel->setFormError(isIncome(state->entry) ? QStringLiteral("Escolha a conta que recebe.")
                                                   : QStringLiteral("Escolha a conta que paga."));
        co_return;
    }
    // Busy lasts from here until the write is refused or the form closes; the message of an
    // earlier attempt goes at the same time.
    panel->setBusy(true);
    panel->setFormError({});
    const TransactionRecord entry = state->entry;
    try {
        co_await repository->markPaid(entry, Settlement{.accountId = state->accountId, .amountCents = cents, .date = state->date});
    } catch (const ArgumentError &error) {
        // A refused write gives the form back with the reason, so the user can change the values
        // and submit again.
        if (guard.alive()) {
            panel->setBusy(false);
            panel->setFormError(error.message());
        }
        co_return;
    }
    // The payment is already stored here, so a form that has gone skips just the closing and the
    // message.
    if (!guard.alive()) {
        co_return;
    }
    // Taken before the form closes, because the message needs a widget that does not go away with
    // the panel.
    QWidget *const window = panel->window();
    panel->markDone();
    close(true);
    ui::showMessage(window, isIncome(entry) ? QStringLiteral("Recebimento registrado.") : QStringLiteral("Pagamento registrado."));
}

QCoro::Task<void> pickPaymentDate(ui::FlowGuard guard, QPointer<EntryDateChips> chips, std::shared_ptr<PayState> state)
{
    const std::optional<QDate> picked =
        co_await ui::pickDate(chips, {.initial = parseIsoDate(state->date), .first = QDate(2000, 1, 1),
                                      .last = QDate(2100, 1, 1), .helpText = QStringLiteral("Data do pagamento")});
    // Stands before the use of chips, which may have been destroyed while the picker was open. A
    // dismissed picker leaves the date as it was.
    guard.check();
    if (picked) {
        state->date = toIsoDate(*picked);
        chips->setDate(state->date);
    }
}

QWidget *buildPayForm(app::AppContext &context, const TransactionRecord &entry, ui::FormCloser<bool> close)
{
    app::ProviderContainer &container = context.container;
    const std::shared_ptr<const Clock> clock = container.read(app::clockProvider);
    // The date starts at today, not at the due date: an entry due on the 5th and settled on the
    // 8th starts on the 8th.
    auto state = std::make_shared<PayState>(PayState{.entry = entry, .accountId = entry.accountId.value_or(QString()),
                                                     .date = todayIso(*clock), .offeredIds = {}});
    const bool income = isIncome(entry);
    auto *panel = new ui::FormPanel(income ? QStringLiteral("Marcar como recebido") : QStringLiteral("Marcar como pago"),
                                    QStringLiteral("Confirmar — ") + settleVerb(entry.type));
    panel->setObjectName(QStringLiteral("payForm"));
    const QString name = entry.description.isEmpty() ? label(entry.type) : entry.description;
    auto *line = panel->addField(new ui::Label(name + QStringLiteral(" · vence ") + formatIsoDate(entry.date)));
    line->setColorRole(&ui::ColorScheme::onSurfaceVariant);

    // The planned amount shows in plain even while values are hidden: it is being typed over.
    auto *amount = panel->addField(new ui::CentsField(QStringLiteral("Valor")));
    amount->setObjectName(QStringLiteral("payAmount"));
    amount->setPrefix(QStringLiteral("R$ "));
    amount->setCents(entry.amountCents);

    auto *account = panel->addField(new ui::DropDown(income ? QStringLiteral("Conta que recebe") : QStringLiteral("Conta que paga")));
    account->setObjectName(QStringLiteral("payAccount"));
    // Read once, so the choices do not follow later changes while the form is open. Without loaded
    // accounts the list is empty and confirmPayment accepts no account.
    const auto accounts = container.read(app::accountsProvider).latest().value_or(QList<Account>());
    const std::vector<ui::DropDownItem> items = accountItems(accounts, state->accountId);
    // Taken from the items really shown. If the entry's account no longer exists, its id stays in
    // the state but is missing here, so confirmation asks for another account.
    for (const ui::DropDownItem &item : items) {
        state->offeredIds.append(item.value.toString());
    }
    account->setItems(items);
    account->setCurrentValue(state->accountId);
    QObject::connect(account, &ui::DropDown::activated, panel, [state](int, const QVariant &value) {
        if (value.isValid()) {
            state->accountId = value.toString();
        }
    });

    panel->addField(new ui::Label(QStringLiteral("Data do ") + (income ? QStringLiteral("recebimento") : QStringLiteral("pagamento")),
                                  &ui::TextTheme::titleSmall));
    auto *chips = panel->addField(new EntryDateChips(clock));
    chips->setDate(state->date);
    QObject::connect(chips, &EntryDateChips::dateChosen, panel, [state, chips](const QString &iso) {
        state->date = iso;
        chips->setDate(iso);
    });
    const QPointer<EntryDateChips> chipsPointer(chips);
    QObject::connect(chips, &EntryDateChips::pickRequested, panel, [chipsPointer, state] {
        ui::runGuarded(chipsPointer.data(), [chipsPointer, state](ui::FlowGuard guard) { return pickPaymentDate(guard, chipsPointer, state); });
    });

    const QPointer<ui::FormPanel> panelPointer(panel);
    const QPointer<ui::CentsField> amountPointer(amount);
    const auto repository = container.read(app::transactionsRepoProvider);
    panel->setSubmit([panelPointer, amountPointer, state, repository, close](ui::FlowGuard guard) {
        return confirmPayment(guard, panelPointer, amountPointer, state, repository, close);
    });
    return panel;
}

}  // namespace

QCoro::Task<std::optional<bool>> showPayForm(QWidget *anchor, app::AppContext &context, TransactionRecord entry)
{
    // The form keeps the address alone, so the context must outlive it; the entry is copied into
    // the callback.
    app::AppContext *const shared = &context;
    co_return co_await ui::showAdaptiveForm<bool>(
        anchor, [shared, entry](ui::FormCloser<bool> close) { return buildPayForm(*shared, entry, std::move(close)); });
}

}  // namespace vorlek::features
