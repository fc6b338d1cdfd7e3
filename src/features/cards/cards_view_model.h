#pragma once

#include "shared/theme/theme.h"
#include "domain/records.h"
#include "domain/card_invoices.h"
#include "shared/display/list_row.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace vorlek::features {

// The colour an invoice status is written in.
QColor invoiceStatusColor(const ui::Theme &theme, InvoiceStatus status);

// "Março de 2025" for the key "2025-03".
QString invoiceMonthLabel(const QString &monthKey);

// The first invoice, by key, that is closed or overdue: the one to pay first.
std::optional<InvoiceSummary> outstandingInvoice(const QList<InvoiceSummary> &invoices);

// One text line of a card face: label and amount, emphasised or not.
struct CardFaceLine {
    QString label;
    qint64 amountCents = 0;
    bool emphasised = false;
    bool operator==(const CardFaceLine &) const = default;
};

// The lines a card face shows above its limit bar: what is overdue or closed, then the current
// invoice.
QList<CardFaceLine> cardFaceLines(const CreditCard &card, const QList<InvoiceSummary> &invoices, QDate today);

// How a limit bar reads.
struct LimitUsage {
    double ratio = 0;
    bool overNinety = false;
    QString usedText;
    QString availableText;
    bool operator==(const LimitUsage &) const = default;
};
LimitUsage limitUsage(qint64 limitCents, qint64 usedCents, bool hidden);
// `limitUsed` of a card from its invoices' figures, which hold every entry on the card with an
// invoice key: what they charge less what they were paid, never below zero.
qint64 limitUsedOf(const QList<InvoiceSummary> &invoices);

// The invoice shown on a card's detail: the chosen key while it still exists, else the first
// closed or overdue, else the first open, else the last. -1 only for an empty list.
qsizetype shownInvoiceIndex(const QList<InvoiceSummary> &invoices, const std::optional<QString> &chosenKey);

// What the detail's pay button says for an invoice, none when it has no pay button.
std::optional<QString> payButtonLabel(const InvoiceSummary &invoice);

// The invoice row of lists of bills: the card, the status and due date, what is owed (negative).
ui::ListRow invoiceBillRow(const InvoiceSummary &invoice);
// "Fechada · vence 10/04/2025".
QString invoiceBillSubtitle(const InvoiceSummary &invoice);

// The account a payment or a card default names, kept only while it is among the accounts the
// form lists; an account archived or deleted since counts as not chosen.
std::optional<QString> listedAccount(const std::optional<QString> &accountId, const QList<Account> &listed);
// The accounts a paying-account choice lists: those not archived, in their order.
QList<Account> payingAccounts(const QList<Account> &accounts);

// The first problem of an invoice payment, in the order they are checked, or none.
std::optional<QString> invoicePaymentProblem(qint64 amountCents, const std::optional<QString> &accountId);
// What is said after a payment stored against the invoice as it was when the form opened.
QString invoicePaymentMessage(qint64 amountCents, const InvoiceSummary &openedWith);

// The text kept in the last-four field: digits only, at most four.
QString lastFourDigitsOnly(const QString &typed);

}  // namespace vorlek::features
