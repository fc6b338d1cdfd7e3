#pragma once

#include "core/money.h"

#include "domain/records.h"
#include "domain/entry_walk.h"
#include "domain/installments.h"
#include "domain/invoice_months.h"
#include "domain/invoice_status.h"
#include "domain/month_key.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace vorlek {

// An entry belongs to an invoice of a card when it is live, names the card and carries an
// invoice key; the key, never the entry's own date, decides which invoice. On a card an
// expense is a purchase (a charge), an income a refund (a credit), a card payment a payment;
// a transfer is listed but counted in no sum.

// One invoice of one card on the day it was made for.
struct InvoiceSummary {
    CreditCard card;
    QString monthKey;
    QDate closingDate;
    QDate dueDate;
    qint64 chargesCents = 0;
    qint64 creditsCents = 0;
    qint64 paymentsCents = 0;
    InvoiceStatus status = InvoiceStatus::open;

    // What the invoice charges.
    qint64 totalCents() const { return subtractCents(chargesCents, creditsCents); }
    // What is still owed; negative when overpaid.
    qint64 remainingCents() const { return subtractCents(totalCents(), paymentsCents); }
    QString dueIso() const;

    // The invoice's entries, transfers included, newest date first; entries of one date keep
    // the order they were given in. Each call sorts and copies them anew: keep the result. Only
    // an invoice of invoicesOf keeps its entries; one of invoicesOfCards has none to give.
    QList<TransactionRecord> items() const;
    // How many entries the invoice has, also when it does not keep them.
    qsizetype itemCount() const { return _itemCount; }

private:
    friend class InvoiceBuilder;
    friend class InvoicePatcher;

    // The summary shares the (implicitly shared) transaction list it was made from and names its
    // entries by position, so that building every invoice of a card copies no record;
    // `items` copies only the entries of the invoice asked for.
    QList<TransactionRecord> _transactions;
    QList<qsizetype> _itemIndexes;
    qsizetype _itemCount = 0;
};

// The card's invoices, ascending by key: one per key its entries carry, and always the one a
// purchase made today would join, so a card without entries still has its current invoice.
QList<InvoiceSummary> invoicesOf(const CreditCard &card, const QList<TransactionRecord> &transactions, QDate today);

// `invoicesOf` of every card that is not archived, under the card's id, in one walk over the
// transactions. The invoices hold their figures and entry counts but not the entries, so that
// they never keep the list alive and the list can change in place.
QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards,
                                                      const QList<TransactionRecord> &transactions, QDate today);
// The same over the entries of a walk, each counting as the number of entries it stands for.
QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards, QDate today, const EntryWalk &entries);

// The invoices of a list that changed, from `previous` (the result of invoicesOfCards for the
// same cards on the same day, before the change) and the rows that changed: the records they
// had before (`before`: updated or gone) and have now (`after`: updated or new). Only the
// invoices those records belong to move. None when a changed entry is not where `previous`
// should count it, or its invoice's sum has stopped at an end of the 64-bit range.
std::optional<QHash<QString, QList<InvoiceSummary>>> patchedInvoicesOfCards(
    const QList<CreditCard> &cards, QDate today, const QHash<QString, QList<InvoiceSummary>> &previous,
    std::span<const TransactionRecord> before, std::span<const TransactionRecord> after);

// The summary of today's invoice of the card, or none when the list has no such key.
std::optional<InvoiceSummary> currentInvoice(const CreditCard &card, const QList<InvoiceSummary> &summaries,
                                             QDate today);

// How much of the card's limit is in use over all its invoices, past and future: purchases
// minus refunds and payments, never below zero.
qint64 limitUsed(const CreditCard &card, const QList<TransactionRecord> &transactions);

}  // namespace vorlek
