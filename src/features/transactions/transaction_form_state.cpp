/*
 * Holds the state behind the transaction entry form and turns it into what the screen shows and
 * what gets saved. start() fills the state from an existing entry or from defaults, the choose
 * methods apply user choices along with their side effects, and view() derives lists, labels and
 * hints from the result. view() also corrects the state, filling in a source account and dropping
 * a category that no longer fits, so draft() depends on it having run after the last change.
 * draft(), rule() and checkBeforeSave() then supply the data and the final check for saving.
 */
#include "features/transactions/transaction_form_state.h"

#include "core/dates.h"
#include "core/money.h"
#include "domain/enums.h"
#include "domain/installments.h"
#include "domain/invoice_months.h"
#include "domain/recurrence_dates.h"

#include <algorithm>

namespace vorlek::features {
namespace {

// These prefixes let one merged list hold both accounts and cards: view() writes them and
// chooseSource() strips them, so both must use the same strings.
const QString accountPrefix = QStringLiteral("acc:");
const QString cardPrefix = QStringLiteral("card:");

// Unreadable text gives 0, which callers treat as no valid interval: " 3 " gives 3, while "",
// "abc" and "1.5" give 0. A negative number passes through, so callers test for less than 1 rather
// than for 0.
qint64 readInterval(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Archived accounts are left out unless they match one of the two given ids, so an entry already
// using an archived account can still display it. An empty optional matches no account.
QList<Account> offeredAccounts(const QList<Account> &accounts, const std::optional<QString> &a, const std::optional<QString> &b)
{
    QList<Account> offered;
    for (const Account &account : accounts) {
        if (!account.archived || account.id == a || account.id == b) {
            offered.append(account);
        }
    }
    return offered;
}

}  // namespace

TransactionFormState TransactionFormState::start(const TransactionFormArgs &args, const QString &today)
{
    TransactionFormState state;
    state.existing = args.existing;
    if (const auto &entry = args.existing) {
        state.type = entry->type;
        state.amountCents = entry->amountCents;
        state.description = entry->description;
        state.notes = entry->notes;
        state.date = entry->date;
        state.categoryId = entry->categoryId;
        state.accountId = entry->accountId ? entry->accountId : args.accountId;
        state.toAccountId = entry->toAccountId;
        state.paymentMethod = entry->paymentMethod;
        // Elsewhere in this state a set cardId means a purchase on that card. Keeping it for a
        // card payment would make draft() drop the account and force the paid status.
        state.cardId = entry->type == TransactionType::cardPayment ? std::nullopt : entry->cardId;
        state.paid = entry->status == TransactionStatus::paid;
    } else {
        state.date = today;
        state.accountId = args.accountId;
        state.paymentMethod = args.paymentMethod;
        state.cardId = args.cardId;
        state.paid = !args.pending;
    }
    state.showNotes = !state.notes.isEmpty();
    return state;
}

// A transfer cannot sit on a card. A new entry gives up its card, while an edited card entry
// refuses the change and keeps its type.
void TransactionFormState::chooseType(TransactionType next)
{
    if (next == TransactionType::transfer && cardId) {
        if (existing) {
            return;
        }
        cardId.reset();
    }
    type = next;
    if (next == TransactionType::income) {
        // Installments are offered for expenses only; a leftover count would keep the invoice hint
        // speaking of several installments.
        installments = 1;
    }
}

// `merged` must match the view that produced `value`, since it decides whether a prefix is
// expected: "acc:7" becomes "7" when merged, but is taken whole otherwise. Picking a card leaves
// accountId as it was and turns repetition off; picking an account clears the card and its
// installments.
void TransactionFormState::chooseSource(const QString &value, bool merged)
{
    if (merged && value.startsWith(cardPrefix)) {
        cardId = value.mid(cardPrefix.size());
        repeat = false;
        return;
    }
    cardId.reset();
    installments = 1;
    accountId = merged ? value.mid(accountPrefix.size()) : value;
}

void TransactionFormState::chooseFrequency(RecurrenceFrequency next)
{
    frequency = next;
    // Only the untouched-looking "1" is replaced, so any other interval the user typed survives
    // the switch to days.
    if (next == RecurrenceFrequency::days && intervalText == QStringLiteral("1")) {
        intervalText = QStringLiteral("15");
    }
}

QDate TransactionFormState::endPickerStart() const
{
    return endDate ? parseIsoDate(*endDate) : parseIsoDate(date).addYears(1);
}

// Not const, because it settles accountId and categoryId while building the lists. With no account
// to offer, accountId stays empty.
TransactionFormView TransactionFormState::view(const FormLists &lists, const QString &today)
{
    Q_UNUSED(today);
    TransactionFormView view;
    const QList<Account> accounts = offeredAccounts(lists.accounts, accountId, toAccountId);
    if (!accountId && !accounts.isEmpty()) {
        accountId = accounts.first().id;
    }
    const CategoryKind kind = type == TransactionType::income ? CategoryKind::income : CategoryKind::expense;
    bool categoryOffered = false;
    for (const Category &category : lists.categories) {
        // An archived category stays listed only while it is the chosen one. A category of the
        // other kind is skipped, so switching between expense and income clears the choice below.
        if (category.kind != kind || (category.archived && category.id != categoryId)) {
            continue;
        }
        categoryOffered = categoryOffered || category.id == categoryId;
        view.categories.push_back({.text = category.name, .value = category.id});
    }
    if (categoryId && !categoryOffered) {
        categoryId.reset();
    }
    QList<CreditCard> cards;
    for (const CreditCard &card : lists.cards) {
        // Looked up before the filters below, so the chosen card still drives the hints when the
        // cards module is off.
        if (card.id == cardId) {
            view.chosenCard = card;
        }
        if (!lists.cardsModule || (card.archived && card.id != cardId)) {
            continue;
        }
        // An edited card entry stays on its own card: the store keeps it there whatever is chosen.
        if (existing && existing->cardId && card.id != existing->cardId) {
            continue;
        }
        cards.append(card);
    }
    const bool expenseOrIncome = type == TransactionType::expense || type == TransactionType::income;
    // An entry saved without a card gets the plain account list, so editing cannot move it onto a
    // card.
    const bool editingWithoutCard = existing && !existing->cardId;
    view.merged = !cards.isEmpty() && expenseOrIncome && !editingWithoutCard;
    if (view.merged) {
        view.sourceLabel = type == TransactionType::income ? QStringLiteral("Recebido em (conta ou estorno no cartão)") : QStringLiteral("Pago com");
        // An edited entry on a card gets no accounts here, so it cannot be moved off the card.
        if (!(existing && cardId)) {
            for (const Account &account : accounts) {
                view.sources.push_back({.text = account.name, .value = accountPrefix + account.id});
            }
        }
        for (const CreditCard &card : cards) {
            view.sources.push_back({.text = card.name + QStringLiteral(" (cartão)"), .value = cardPrefix + card.id});
        }
        view.sourceValue = cardId ? QVariant(cardPrefix + *cardId) : accountId ? QVariant(accountPrefix + *accountId) : QVariant();
    } else {
        view.sourceLabel = type == TransactionType::transfer ? QStringLiteral("De (conta de origem)")
                           : type == TransactionType::income ? QStringLiteral("Conta que recebe")
                                                             : QStringLiteral("Conta que paga");
        for (const Account &account : accounts) {
            view.sources.push_back({.text = account.name, .value = account.id});
        }
        view.sourceValue = accountId ? QVariant(*accountId) : QVariant();
    }
    for (const Account &account : accounts) {
        // The source account is left out so that a transfer cannot be pointed back at it.
        if (account.id != accountId) {
            view.destinations.push_back({.text = account.name, .value = account.id});
        }
    }
    if (view.chosenCard) {
        const CreditCard &card = *view.chosenCard;
        view.showInstallments = !existing && type == TransactionType::expense;
        if (view.showInstallments) {
            for (qint64 count = 1; count <= 24; ++count) {
                // With no amount yet, the count itself serves as the total in cents, giving one
                // cent per part: 3x splits 3 cents. The label shows the first part of the split.
                const QString text = count == 1 ? QStringLiteral("À vista (1x)")
                                                : QStringLiteral("%1x de %2").arg(count).arg(formatCents(
                                                      splitInstallments(amountCents > 0 ? amountCents : count, count).first()));
                view.installmentItems.push_back({.text = text, .value = count});
            }
        }
        if (existing && existing->installmentCount) {
            view.installmentNote = QStringLiteral("Parcela %1/%2 — alterações valem só para esta parcela.")
                                       .arg(existing->installmentNumber.value_or(1))
                                       .arg(*existing->installmentCount);
        }
        // An edited installment of a series uses its stored invoice month, because the purchase
        // date alone would not tell which later invoice it belongs to. Other entries derive the
        // month from the date and the card's closing and due days.
        const bool spread = existing && existing->invoiceMonth && existing->installmentCount.value_or(1) >= 2;
        const QString key = spread ? *existing->invoiceMonth : invoiceMonthFor(QStringView(date), card.closingDay, card.dueDay);
        const QString due = formatDate(dueDateOf(key, card.dueDay));
        view.invoiceHint = installments < 2 ? QStringLiteral("Entra na fatura que vence em ") + due + QStringLiteral(".")
                                            : QStringLiteral("1ª parcela na fatura que vence em ") + due +
                                                  QStringLiteral("; as outras nos meses seguintes.");
    }
    view.dateHeading = view.chosenCard ? QStringLiteral("Data da compra") : paid ? QStringLiteral("Data") : QStringLiteral("Vencimento");
    view.paidTitle = type == TransactionType::income     ? QStringLiteral("Já recebido")
                     : type == TransactionType::transfer ? QStringLiteral("Já transferido")
                                                         : QStringLiteral("Já pago");
    const qint64 interval = readInterval(intervalText);
    // The preview falls back to 1 while the interval is empty or invalid, for instance halfway
    // through typing. rule() has no such fallback, and checkBeforeSave() rejects the value
    // instead.
    view.repeatSubtitle = repeat ? describeRecurrence(frequency, interval > 0 ? interval : 1, date)
                                 : QStringLiteral("Conta fixa, salário, assinatura…");
    view.endDateChip = endDate ? QStringLiteral("Até ") + formatIsoDate(*endDate) : QStringLiteral("Termina em…");
    switch (frequency) {
    case RecurrenceFrequency::monthly:
        view.intervalSuffix = QStringLiteral("mês(es)");
        break;
    case RecurrenceFrequency::weekly:
        view.intervalSuffix = QStringLiteral("sem.");
        break;
    case RecurrenceFrequency::yearly:
        view.intervalSuffix = QStringLiteral("ano(s)");
        break;
    case RecurrenceFrequency::days:
        view.intervalSuffix = QStringLiteral("dias");
        break;
    }
    return view;
}

// A card and an account exclude each other here: with a card set, the account and payment method
// are left empty. The installment count is not part of the draft, and amountCents goes in
// undivided.
TransactionDraft TransactionFormState::draft() const
{
    TransactionDraft draft;
    draft.type = type;
    draft.amountCents = amountCents;
    draft.date = date;
    // Without a card, a missing account becomes an empty string rather than an empty optional.
    draft.accountId = cardId ? std::nullopt : std::optional(accountId.value_or(QString()));
    // A card purchase counts as paid whatever the paid switch says.
    draft.status = cardId || paid ? TransactionStatus::paid : TransactionStatus::pending;
    draft.description = description;
    draft.categoryId = categoryId;
    draft.toAccountId = toAccountId;
    draft.notes = notes;
    draft.cardId = cardId;
    draft.paymentMethod = cardId ? std::nullopt : paymentMethod;
    return draft;
}

RecurrenceRule TransactionFormState::rule() const
{
    return RecurrenceRule{.frequency = frequency, .interval = readInterval(intervalText), .endDate = endDate};
}

// Returns the message to show, or nothing when saving may go ahead. The draft's own validation
// comes first; the interval matters only for a new, repeating entry without a card, where "", "0"
// and "-2" are all refused.
std::optional<QString> TransactionFormState::checkBeforeSave(const TransactionDraft &draft) const
{
    if (auto problem = draft.validate()) {
        return problem;
    }
    if (!draft.cardId && !existing && repeat && readInterval(intervalText) < 1) {
        return QStringLiteral("Informe de quanto em quanto tempo repete (1 ou mais).");
    }
    return std::nullopt;
}

}  // namespace vorlek::features
