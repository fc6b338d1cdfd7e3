/*
 * Turns card and invoice records into the texts, colours, amounts and choices that the card
 * screens show. The functions keep no state: the date, the theme and the hidden flag come in as
 * arguments. Money stays in integer cents, and only the ratio of the limit bar is a floating-point
 * number. Several functions take the first match in a list, so their answer depends on the order
 * in which the invoices are passed.
 */
#include "features/cards/cards_view_model.h"

#include "core/dates.h"
#include "core/money.h"
#include "domain/month_key.h"
#include "shared/display/money_format.h"
#include "shared/icons/glyph.h"

#include <algorithm>

namespace vorlek::features {

namespace {

// Shared by outstandingInvoice and shownInvoiceIndex, so the card face and the detail page agree
// on which invoice comes first.
bool isOutstanding(InvoiceStatus status)
{
    return status == InvoiceStatus::closed || status == InvoiceStatus::overdue;
}

qsizetype firstIndexWhere(const QList<InvoiceSummary> &invoices, auto &&predicate)
{
    const auto found = std::find_if(invoices.cbegin(), invoices.cend(), predicate);
    return found == invoices.cend() ? -1 : std::distance(invoices.cbegin(), found);
}

}  // namespace

QColor invoiceStatusColor(const ui::Theme &theme, InvoiceStatus status)
{
    // Open and future leave the switch for the primary colour below. Without a default label the
    // compiler can warn about a status that has no case.
    switch (status) {
    case InvoiceStatus::closed:
        return theme.isDark() ? QColor(0xFF, 0xB0, 0x74) : QColor(0xD3, 0x54, 0x00);
    case InvoiceStatus::overdue:
        return theme.colors.error;
    case InvoiceStatus::paid:
        return theme.finance.income;
    case InvoiceStatus::open:
    case InvoiceStatus::future:
        break;
    }
    return theme.colors.primary;
}

QString invoiceMonthLabel(const QString &monthKey)
{
    const YearMonth month = parseMonthKey(monthKey);
    QString text = formatMonthYear(QDate(month.year, month.month, 1));
    // The check keeps text[0] from indexing an empty string.
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

std::optional<InvoiceSummary> outstandingInvoice(const QList<InvoiceSummary> &invoices)
{
    const qsizetype index =
        firstIndexWhere(invoices, [](const InvoiceSummary &invoice) { return isOutstanding(invoice.status); });
    if (index < 0) {
        return std::nullopt;
    }
    return invoices.at(index);
}

QList<CardFaceLine> cardFaceLines(const CreditCard &card, const QList<InvoiceSummary> &invoices, QDate today)
{
    QList<CardFaceLine> lines;
    // The two lines carry different amounts: the outstanding invoice shows what is still to be
    // paid, the current one its total.
    if (const auto outstanding = outstandingInvoice(invoices)) {
        const QString label = outstanding->status == InvoiceStatus::overdue ? QStringLiteral("Fatura vencida")
                                                                            : QStringLiteral("Fatura fechada");
        lines.append({label + QStringLiteral(" · vence ") + formatDate(outstanding->dueDate),
                      outstanding->remainingCents(), true});
    }
    if (const auto current = currentInvoice(card, invoices, today)) {
        lines.append({QStringLiteral("Fatura atual (") + label(current->status).toLower() + QStringLiteral(") · fecha ") +
                          formatDate(current->closingDate),
                      current->totalCents(), false});
    }
    return lines;
}

qint64 limitUsedOf(const QList<InvoiceSummary> &invoices)
{
    qint64 used = 0;
    for (const InvoiceSummary &invoice : invoices) {
        used = subtractCents(subtractCents(addCents(used, invoice.chargesCents), invoice.creditsCents), invoice.paymentsCents);
    }
    // Clamped after the loop and not per invoice, so an overpaid invoice lowers what the others
    // add. With 10000 cents charged and 12000 paid the sum is -2000, and a next invoice charging
    // 5000 brings it to 3000.
    return std::max<qint64>(used, 0);
}

// For a limit of 100000 cents, 90000 used gives a ratio of 0.9 and no warning, as 900000 is not
// above 900000; 90001 used warns. With 120000 used the ratio stops at 1.0 and the text tells the
// 20000 above the limit.
LimitUsage limitUsage(qint64 limitCents, qint64 usedCents, bool hidden)
{
    LimitUsage usage;
    if (limitCents > 0) {
        usage.ratio = std::clamp(static_cast<double>(usedCents) / static_cast<double>(limitCents), 0.0, 1.0);
        // Compared in cents, so that exactly 90 % stays below the warning however it rounds.
        usage.overNinety = usedCents * 10 > limitCents * 9;
    } else {
        // Without a positive limit there is nothing to divide by, so the ratio keeps its initial
        // 0.
        usage.overNinety = false;
    }
    const auto money = [hidden](qint64 cents) { return hidden ? ui::hiddenMoneyText() : formatCents(cents); };
    usage.usedText = QStringLiteral("Usado ") + money(usedCents);
    usage.availableText = usedCents > limitCents ? QStringLiteral("Acima do limite ") + money(usedCents - limitCents)
                                                 : QStringLiteral("Disponível ") + money(limitCents - usedCents);
    return usage;
}

qsizetype shownInvoiceIndex(const QList<InvoiceSummary> &invoices, const std::optional<QString> &chosenKey)
{
    // A chosen key that is no longer in the list falls through to the automatic choice below.
    if (chosenKey) {
        const qsizetype chosen =
            firstIndexWhere(invoices, [&chosenKey](const InvoiceSummary &invoice) { return invoice.monthKey == *chosenKey; });
        if (chosen >= 0) {
            return chosen;
        }
    }
    const qsizetype outstanding =
        firstIndexWhere(invoices, [](const InvoiceSummary &invoice) { return isOutstanding(invoice.status); });
    if (outstanding >= 0) {
        return outstanding;
    }
    const qsizetype open =
        firstIndexWhere(invoices, [](const InvoiceSummary &invoice) { return invoice.status == InvoiceStatus::open; });
    // qsizetype is signed, so an empty list gives 0 - 1 = -1 here and not a huge index.
    return open >= 0 ? open : invoices.size() - 1;
}

std::optional<QString> payButtonLabel(const InvoiceSummary &invoice)
{
    // An invoice with nothing left to pay, or paid beyond its total, gets no button, and neither
    // does a future one.
    if (invoice.remainingCents() <= 0 || invoice.status == InvoiceStatus::future) {
        return std::nullopt;
    }
    return invoice.status == InvoiceStatus::open ? QStringLiteral("Adiantar pagamento") : QStringLiteral("Pagar fatura");
}

QString invoiceBillSubtitle(const InvoiceSummary &invoice)
{
    return label(invoice.status) + QStringLiteral(" · vence ") + formatDate(invoice.dueDate);
}

ui::ListRow invoiceBillRow(const InvoiceSummary &invoice)
{
    ui::ListRow row;
    // The month key alone would repeat across cards and the card id across months, so the row id
    // joins both.
    row.id = QStringLiteral("invoice:") + invoice.card.id + QLatin1Char('|') + invoice.monthKey;
    row.title = QStringLiteral("Fatura ") + invoice.card.name;
    row.subtitle = invoiceBillSubtitle(invoice);
    // Negated because a bill is money going out: 15000 cents remaining become -15000.
    row.amountCents = -invoice.remainingCents();
    row.amountKind = ui::AmountKind::expense;
    row.glyph = ui::glyphs::creditCard;
    row.color = invoice.card.color;
    return row;
}

std::optional<QString> listedAccount(const std::optional<QString> &accountId, const QList<Account> &listed)
{
    if (!accountId) {
        return std::nullopt;
    }
    const bool present =
        std::any_of(listed.cbegin(), listed.cend(), [&accountId](const Account &account) { return account.id == *accountId; });
    return present ? accountId : std::nullopt;
}

QList<Account> payingAccounts(const QList<Account> &accounts)
{
    QList<Account> listed;
    std::copy_if(accounts.cbegin(), accounts.cend(), std::back_inserter(listed),
                 [](const Account &account) { return !account.archived; });
    return listed;
}

std::optional<QString> invoicePaymentProblem(qint64 amountCents, const std::optional<QString> &accountId)
{
    if (amountCents <= 0) {
        return QStringLiteral("Informe um valor maior que zero.");
    }
    if (!accountId) {
        return QStringLiteral("Escolha a conta que paga.");
    }
    return std::nullopt;
}

// Measured against what remained when the form opened. With 10000 cents remaining, paying 4000
// reads as partial, and 10000 or more as paid.
QString invoicePaymentMessage(qint64 amountCents, const InvoiceSummary &openedWith)
{
    return amountCents < openedWith.remainingCents() ? QStringLiteral("Pagamento parcial registrado.")
                                                     : QStringLiteral("Fatura paga.");
}

QString lastFourDigitsOnly(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // The range check takes ASCII digits only, where QChar::isDigit would also accept those of
        // other scripts. Typing "12a345" keeps "1234": the letter is skipped and the fifth digit
        // dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 4) {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace vorlek::features
