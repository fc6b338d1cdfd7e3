#include "domain/card_invoices.h"

#include "core/money.h"

#include "core/dates.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <vector>

namespace vorlek {

namespace {

// Adds an entry's amount to the invoice total it counts in; transfers count in none.
template<typename Totals>
void countOnInvoice(Totals &invoice, const TransactionRecord &entry)
{
    switch (entry.type) {
    case TransactionType::expense:
        invoice.chargesCents = addCents(invoice.chargesCents, entry.amountCents);
        break;
    case TransactionType::income:
        invoice.creditsCents = addCents(invoice.creditsCents, entry.amountCents);
        break;
    case TransactionType::cardPayment:
        invoice.paymentsCents = addCents(invoice.paymentsCents, entry.amountCents);
        break;
    case TransactionType::transfer:
        break;
    }
}

bool belongsTo(const TransactionRecord &entry, const CreditCard &card)
{
    return entry.cardId == card.id && !entry.deletedAt && entry.invoiceMonth;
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

}  // namespace

// Collects one card's entries by invoice key, summing them on the way, and turns each key into
// a summary.
class InvoiceBuilder {
public:
    // With `previous` given, each summary keeps a copy of just its own entries (taken from the
    // previous summary of its key when the entries are the same), not the whole list.
    InvoiceBuilder(const CreditCard &card, const QList<TransactionRecord> &transactions, QDate today,
                   const QList<InvoiceSummary> *previous = nullptr)
        : _card(card), _transactions(transactions), _today(today), _previous(previous)
    {
        // The invoice a purchase made today would join is always present.
        _byKey.insert(invoiceMonthFor(today, card.closingDay, card.dueDay), {});
    }

    // `index` names an entry of the transactions that belongs to the card.
    void add(qsizetype index)
    {
        const TransactionRecord &entry = _transactions.at(index);
        Collected &invoice = collectedOf(*entry.invoiceMonth);
        invoice.indexes.append(index);
        countOnInvoice(invoice, entry);
    }

    QList<InvoiceSummary> summaries() const
    {
        QStringList keys = _byKey.keys();
        std::sort(keys.begin(), keys.end());
        QList<InvoiceSummary> invoices;
        invoices.reserve(keys.size());
        for (const QString &key : keys) {
            invoices.append(summaryOf(key, _byKey.value(key)));
        }
        return invoices;
    }

private:
    struct Collected {
        QList<qsizetype> indexes;
        qint64 chargesCents = 0;
        qint64 creditsCents = 0;
        qint64 paymentsCents = 0;
    };

    InvoiceSummary summaryOf(const QString &key, const Collected &collected) const
    {
        InvoiceSummary invoice;
        invoice.card = _card;
        invoice.monthKey = key;
        invoice.closingDate = closingDateOf(key, _card.closingDay, _card.dueDay);
        invoice.dueDate = dueDateOf(key, _card.dueDay);
        invoice.chargesCents = collected.chargesCents;
        invoice.creditsCents = collected.creditsCents;
        invoice.paymentsCents = collected.paymentsCents;
        if (_previous) {
            keepOwnEntries(invoice, collected.indexes);
        } else {
            invoice._transactions = _transactions;
            invoice._itemIndexes = collected.indexes;
        }
        invoice.status = statusOn(invoice, _today);
        return invoice;
    }

    // The previous summary's entries when they are these, in this order: sharing them spares a
    // copy of every entry of every invoice on each change.
    void keepOwnEntries(InvoiceSummary &invoice, const QList<qsizetype> &indexes) const
    {
        if (const InvoiceSummary *before = previousOf(invoice.monthKey); before && sameEntries(*before, indexes)) {
            invoice._transactions = before->_transactions;
            invoice._itemIndexes = before->_itemIndexes;
            return;
        }
        invoice._transactions.reserve(indexes.size());
        invoice._itemIndexes.reserve(indexes.size());
        for (const qsizetype index : indexes) {
            invoice._itemIndexes.append(invoice._transactions.size());
            invoice._transactions.append(_transactions.at(index));
        }
    }

    const InvoiceSummary *previousOf(const QString &key) const
    {
        const auto found = std::find_if(_previous->cbegin(), _previous->cend(),
                                        [&key](const InvoiceSummary &invoice) { return invoice.monthKey == key; });
        return found == _previous->cend() ? nullptr : &*found;
    }

    bool sameEntries(const InvoiceSummary &before, const QList<qsizetype> &indexes) const
    {
        if (before._itemIndexes.size() != indexes.size()) {
            return false;
        }
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (!(before._transactions.at(before._itemIndexes.at(i)) == _transactions.at(indexes.at(i)))) {
                return false;
            }
        }
        return true;
    }

    // Read rows share the text of a repeated key, and a card's entries mostly come in runs of
    // one key: a key whose text is the last one's, at the same address, is the same key and
    // needs no hashing. The kept key holds that text alive.
    Collected &collectedOf(const QString &key)
    {
        if (_lastCollected && key.constData() == _lastKey.constData() && key.size() == _lastKey.size()) {
            return *_lastCollected;
        }
        auto found = _byKey.find(key);
        if (found == _byKey.end()) {
            found = _byKey.insert(key, {});
        }
        // Any insertion may move every entry, and each insertion passes here: only the entry
        // just found is kept.
        _lastKey = key;
        _lastCollected = &*found;
        return *found;
    }

    const CreditCard &_card;
    const QList<TransactionRecord> &_transactions;
    QDate _today;
    const QList<InvoiceSummary> *_previous;
    QHash<QString, Collected> _byKey;
    QString _lastKey;
    Collected *_lastCollected = nullptr;
};

// Makes again the invoices a few changed entries belong to, from their entries in the previous
// invoices: an invoice's entries are kept in the list's order (newest date first, then newest
// created), so a changed entry is taken out by id and put back by that order.
class InvoicePatcher {
public:
    InvoicePatcher(const QList<CreditCard> &cards, QDate today, const QHash<QString, QList<InvoiceSummary>> &previous)
        : _cards(cards), _today(today), _invoices(previous)
    {
    }

    // Whether the entry was found in its invoice and taken out (or belongs to none).
    bool remove(const TransactionRecord &entry)
    {
        QList<TransactionRecord> *entries = entriesFor(entry);
        if (!entries) {
            return !belongsToKnownCard(entry);
        }
        const auto found = std::find_if(entries->begin(), entries->end(),
                                        [&entry](const TransactionRecord &kept) { return kept.id == entry.id; });
        if (found == entries->end()) {
            return false;
        }
        entries->erase(found);
        return true;
    }

    // Whether the entry could be put in its place (or belongs to none).
    bool add(const TransactionRecord &entry)
    {
        QList<TransactionRecord> *entries = entriesFor(entry);
        if (!entries) {
            return !belongsToKnownCard(entry);
        }
        qsizetype at = 0;
        for (; at < entries->size(); ++at) {
            const TransactionRecord &kept = entries->at(at);
            if (at > 0 && !listedBefore(entries->at(at - 1), kept)) {
                return false;  // not in the list's order: nothing can be placed in it
            }
            if (kept.date == entry.date && kept.createdAt == entry.createdAt) {
                return false;
            }
            if (listedBefore(entry, kept)) {
                break;
            }
        }
        entries->insert(at, entry);
        return true;
    }

    QHash<QString, QList<InvoiceSummary>> finish()
    {
        for (auto it = _touched.cbegin(); it != _touched.cend(); ++it) {
            const auto &[cardId, key] = it->first;
            const CreditCard &card = cardOf(cardId);
            QList<InvoiceSummary> &summaries = _invoices[cardId];
            const auto place = std::lower_bound(summaries.begin(), summaries.end(), key,
                                                [](const InvoiceSummary &invoice, const QString &k) { return invoice.monthKey < k; });
            const bool present = place != summaries.end() && place->monthKey == key;
            const bool kept = !it->second.isEmpty() || key == invoiceMonthFor(_today, card.closingDay, card.dueDay);
            if (!kept) {
                if (present) {
                    summaries.erase(place);
                }
            } else if (present) {
                *place = summaryOf(card, key, it->second);
            } else {
                summaries.insert(place, summaryOf(card, key, it->second));
            }
        }
        return std::move(_invoices);
    }

private:
    // Entries appear in the list by date, newest first, then by creation, newest first.
    static bool listedBefore(const TransactionRecord &a, const TransactionRecord &b)
    {
        return a.date > b.date || (a.date == b.date && a.createdAt > b.createdAt);
    }

    bool belongsToKnownCard(const TransactionRecord &entry) const
    {
        return entry.cardId && _invoices.contains(*entry.cardId) && !entry.deletedAt && entry.invoiceMonth;
    }

    const CreditCard &cardOf(const QString &id) const
    {
        return *std::find_if(_cards.cbegin(), _cards.cend(), [&id](const CreditCard &card) { return card.id == id; });
    }

    // The working copy of the entries of the entry's invoice, taken from the previous invoice
    // the first time; none when the entry belongs to no invoice of a card that is not archived.
    QList<TransactionRecord> *entriesFor(const TransactionRecord &entry)
    {
        if (!belongsToKnownCard(entry)
            || std::none_of(_cards.cbegin(), _cards.cend(), [&entry](const CreditCard &card) { return card.id == *entry.cardId; })) {
            return nullptr;
        }
        const std::pair<QString, QString> key(*entry.cardId, *entry.invoiceMonth);
        auto found = _touched.find(key);
        if (found == _touched.end()) {
            QList<TransactionRecord> entries;
            const QList<InvoiceSummary> &summaries = _invoices[key.first];
            const auto invoice = std::find_if(summaries.cbegin(), summaries.cend(),
                                              [&key](const InvoiceSummary &summary) { return summary.monthKey == key.second; });
            if (invoice != summaries.cend()) {
                entries.reserve(invoice->_itemIndexes.size() + 1);
                for (const qsizetype index : invoice->_itemIndexes) {
                    entries.append(invoice->_transactions.at(index));
                }
            }
            found = _touched.emplace(key, std::move(entries)).first;
        }
        return &found->second;
    }

    InvoiceSummary summaryOf(const CreditCard &card, const QString &key, const QList<TransactionRecord> &entries) const
    {
        InvoiceSummary invoice;
        invoice.card = card;
        invoice.monthKey = key;
        invoice.closingDate = closingDateOf(key, card.closingDay, card.dueDay);
        invoice.dueDate = dueDateOf(key, card.dueDay);
        for (const TransactionRecord &entry : entries) {
            countOnInvoice(invoice, entry);
        }
        invoice._transactions = entries;
        invoice._itemIndexes.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            invoice._itemIndexes.append(i);
        }
        invoice.status = statusOn(invoice, _today);
        return invoice;
    }

    const QList<CreditCard> &_cards;
    QDate _today;
    QHash<QString, QList<InvoiceSummary>> _invoices;
    // The entries of each invoice a change touched, by card id and invoice key.
    std::map<std::pair<QString, QString>, QList<TransactionRecord>> _touched;
};

QString InvoiceSummary::dueIso() const
{
    return toIsoDate(dueDate);
}

QList<TransactionRecord> InvoiceSummary::items() const
{
    // Sorted here rather than when the summary is made: only the invoice on screen needs it.
    QList<qsizetype> newestFirst = _itemIndexes;
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [this](qsizetype a, qsizetype b) {
        return _transactions.at(a).date > _transactions.at(b).date;
    });
    QList<TransactionRecord> items;
    items.reserve(newestFirst.size());
    for (const qsizetype index : newestFirst) {
        items.append(_transactions.at(index));
    }
    return items;
}

QList<InvoiceSummary> invoicesOf(const CreditCard &card, const QList<TransactionRecord> &transactions, QDate today)
{
    InvoiceBuilder builder(card, transactions, today);
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        if (belongsTo(transactions.at(i), card)) {
            builder.add(i);
        }
    }
    return builder.summaries();
}

namespace {

QHash<QString, QList<InvoiceSummary>> buildInvoicesOfCards(const QList<CreditCard> &cards,
                                                           const QList<TransactionRecord> &transactions, QDate today,
                                                           const QHash<QString, QList<InvoiceSummary>> *previous)
{
    static const QList<InvoiceSummary> none;
    std::vector<InvoiceBuilder> builders;
    builders.reserve(cards.size());
    QHash<QString, InvoiceBuilder *> builderOfCard;
    for (const CreditCard &card : cards) {
        if (!card.archived) {
            const QList<InvoiceSummary> *before = nullptr;
            if (previous) {
                const auto found = previous->constFind(card.id);
                before = found == previous->cend() ? &none : &*found;
            }
            builderOfCard.insert(card.id, &builders.emplace_back(card, transactions, today, before));
        }
    }
    QString lastCardId;
    InvoiceBuilder *lastBuilder = nullptr;
    bool lastCard = false;
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const TransactionRecord &entry = transactions.at(i);
        // The card id comes first: most entries have none, and it is the one field read of them.
        if (!entry.cardId || entry.deletedAt || !entry.invoiceMonth) {
            continue;
        }
        // As with invoice keys, the card of the previous entry needs no hashing.
        if (!lastCard || entry.cardId->constData() != lastCardId.constData() || entry.cardId->size() != lastCardId.size()) {
            lastCardId = *entry.cardId;
            lastBuilder = builderOfCard.value(lastCardId);
            lastCard = true;
        }
        if (lastBuilder) {
            lastBuilder->add(i);
        }
    }
    QHash<QString, QList<InvoiceSummary>> invoices;
    for (auto it = builderOfCard.cbegin(); it != builderOfCard.cend(); ++it) {
        invoices.insert(it.key(), it.value()->summaries());
    }
    return invoices;
}

}  // namespace

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards,
                                                      const QList<TransactionRecord> &transactions, QDate today)
{
    return buildInvoicesOfCards(cards, transactions, today, nullptr);
}

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards,
                                                      const QList<TransactionRecord> &transactions, QDate today,
                                                      const QHash<QString, QList<InvoiceSummary>> &previous)
{
    return buildInvoicesOfCards(cards, transactions, today, &previous);
}

std::optional<QHash<QString, QList<InvoiceSummary>>> patchedInvoicesOfCards(
    const QList<CreditCard> &cards, QDate today, const QHash<QString, QList<InvoiceSummary>> &previous,
    std::span<const TransactionRecord> before, std::span<const TransactionRecord> after)
{
    InvoicePatcher patcher(cards, today, previous);
    for (const TransactionRecord &entry : before) {
        if (!patcher.remove(entry)) {
            return std::nullopt;
        }
    }
    for (const TransactionRecord &entry : after) {
        if (!patcher.add(entry)) {
            return std::nullopt;
        }
    }
    return patcher.finish();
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
            used = addCents(used, entry.amountCents);
        } else if (entry.type == TransactionType::income || entry.type == TransactionType::cardPayment) {
            used = subtractCents(used, entry.amountCents);
        }
    }
    return std::max<qint64>(used, 0);
}

}  // namespace vorlek
