#include "domain/card_invoices.h"

#include "core/dates.h"

#include <QHash>

#include <algorithm>

namespace vorlek {

namespace {

bool belongsTo(const TransactionRecord &entry, const CreditCard &card)
{
    return !entry.deletedAt && entry.cardId == card.id && entry.invoiceMonth;
}

InvoiceStatus statusOn(const InvoiceSummary &invoice, QDate today)
{
    const bool settled = invoice.remainingCents() <= 0;
    if (invoice.totalCents() > 0 && settled) {
        return InvoiceStatus::paid;
    }
    if (today < invoice.closingDate) {
        const QDate previousClosing = closingDateOf(addMonths(invoice.monthKey, -1), invoice.card.closingDay,
                                                    invoice.card.dueDay);
        return today < previousClosing ? InvoiceStatus::future : InvoiceStatus::open;
    }
    if (today > invoice.dueDate) {
        return settled ? InvoiceStatus::paid : InvoiceStatus::overdue;
    }
    return InvoiceStatus::closed;
}

InvoiceSummary summaryOf(const CreditCard &card, const QString &key, QList<TransactionRecord> items, QDate today)
{
    InvoiceSummary invoice;
    invoice.card = card;
    invoice.monthKey = key;
    invoice.closingDate = closingDateOf(key, card.closingDay, card.dueDay);
    invoice.dueDate = dueDateOf(key, card.dueDay);
    for (const TransactionRecord &entry : items) {
        switch (entry.type) {
        case TransactionType::expense:
            invoice.chargesCents += entry.amountCents;
            break;
        case TransactionType::income:
            invoice.creditsCents += entry.amountCents;
            break;
        case TransactionType::cardPayment:
            invoice.paymentsCents += entry.amountCents;
            break;
        case TransactionType::transfer:
            break;
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date > b.date; });
    invoice.items = std::move(items);
    invoice.status = statusOn(invoice, today);
    return invoice;
}

}  // namespace

QString InvoiceSummary::dueIso() const
{
    return toIsoDate(dueDate);
}

QList<InvoiceSummary> invoicesOf(const CreditCard &card, const QList<TransactionRecord> &transactions, QDate today)
{
    QHash<QString, QList<TransactionRecord>> itemsByKey;
    itemsByKey.insert(invoiceMonthFor(today, card.closingDay, card.dueDay), {});
    for (const TransactionRecord &entry : transactions) {
        if (belongsTo(entry, card)) {
            itemsByKey[*entry.invoiceMonth].append(entry);
        }
    }
    QStringList keys = itemsByKey.keys();
    std::sort(keys.begin(), keys.end());
    QList<InvoiceSummary> invoices;
    invoices.reserve(keys.size());
    for (const QString &key : keys) {
        invoices.append(summaryOf(card, key, itemsByKey.take(key), today));
    }
    return invoices;
}

std::optional<InvoiceSummary> currentInvoice(const CreditCard &card, const QList<InvoiceSummary> &summaries,
                                             QDate today)
{
    const QString key = invoiceMonthFor(today, card.closingDay, card.dueDay);
    const auto found = std::find_if(summaries.cbegin(), summaries.cend(),
                                    [&key](const InvoiceSummary &invoice) { return invoice.monthKey == key; });
    return found == summaries.cend() ? std::nullopt : std::optional(*found);
}

qint64 limitUsed(const CreditCard &card, const QList<TransactionRecord> &transactions)
{
    qint64 used = 0;
    for (const TransactionRecord &entry : transactions) {
        if (!belongsTo(entry, card)) {
            continue;
        }
        if (entry.type == TransactionType::expense) {
            used += entry.amountCents;
        } else if (entry.type == TransactionType::income || entry.type == TransactionType::cardPayment) {
            used -= entry.amountCents;
        }
    }
    return std::max<qint64>(used, 0);
}

}  // namespace vorlek
