#include "domain/card_invoices.h"

#include "core/money.h"

#include "core/dates.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <set>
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

// Takes an entry's amount back out of the invoice total it counted in.
void uncountOnInvoice(InvoiceSummary &invoice, const TransactionRecord &entry)
{
    switch (entry.type) {
    case TransactionType::expense:
        invoice.chargesCents = subtractCents(invoice.chargesCents, entry.amountCents);
        break;
    case TransactionType::income:
        invoice.creditsCents = subtractCents(invoice.creditsCents, entry.amountCents);
        break;
    case TransactionType::cardPayment:
        invoice.paymentsCents = subtractCents(invoice.paymentsCents, entry.amountCents);
        break;
    case TransactionType::transfer:
        break;
    }
}

// A sum that reached an end of the 64-bit range no longer tells what its entries add up to.
bool stoppedAtRangeEnd(qint64 cents)
{
    return cents == std::numeric_limits<qint64>::max() || cents == std::numeric_limits<qint64>::min();
}

}  // namespace

// Collects one card's entries by invoice key, summing them on the way, and turns each key into
// a summary.
class InvoiceBuilder {
public:
    enum class Entries { kept, counted };

    // With Entries::kept each summary shares the transaction list and names its entries in it;
    // with Entries::counted it holds its figures and the number of its entries alone.
    InvoiceBuilder(const CreditCard &card, const QList<TransactionRecord> &transactions, QDate today, Entries entries)
        : _card(card), _transactions(transactions), _today(today), _entries(entries)
    {
        // The invoice a purchase made today would join is always present.
        _byKey.insert(invoiceMonthFor(today, card.closingDay, card.dueDay), {});
    }

    // An entry that belongs to the card, at `index` of the transactions when they are kept;
    // `entries` is how many entries it stands for (a bucket's sum stands for all of them).
    void add(const TransactionRecord &entry, qsizetype index, qint64 entries = 1)
    {
        Collected &invoice = collectedOf(*entry.invoiceMonth);
        if (_entries == Entries::kept) {
            invoice.indexes.append(index);
        }
        invoice.count += entries;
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
        qsizetype count = 0;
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
        invoice._itemCount = collected.count;
        if (_entries == Entries::kept) {
            invoice._transactions = _transactions;
            invoice._itemIndexes = collected.indexes;
        }
        invoice.status = statusOn(invoice, _today);
        return invoice;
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
    Entries _entries;
    QHash<QString, Collected> _byKey;
    QString _lastKey;
    Collected *_lastCollected = nullptr;
};

// Moves the figures of the invoices a few changed entries belong to: each entry's amount comes
// out of the invoice it counted in and goes into the one it counts in now.
class InvoicePatcher {
public:
    InvoicePatcher(const QList<CreditCard> &cards, QDate today, const QHash<QString, QList<InvoiceSummary>> &previous)
        : _cards(cards), _today(today), _invoices(previous)
    {
    }

    // Whether the entry's amount could be taken out of its invoice (or it belongs to none).
    bool remove(const TransactionRecord &entry)
    {
        if (!countsOnKnownCard(entry)) {
            return true;
        }
        InvoiceSummary *invoice = find(*entry.cardId, *entry.invoiceMonth);
        if (!invoice || invoice->_itemCount == 0 || stoppedAtRangeEnd(invoice->chargesCents)
            || stoppedAtRangeEnd(invoice->creditsCents) || stoppedAtRangeEnd(invoice->paymentsCents)) {
            return false;
        }
        uncountOnInvoice(*invoice, entry);
        --invoice->_itemCount;
        _touched.emplace(*entry.cardId, *entry.invoiceMonth);
        return true;
    }

    void add(const TransactionRecord &entry)
    {
        if (!countsOnKnownCard(entry)) {
            return;
        }
        InvoiceSummary &invoice = findOrAdd(*entry.cardId, *entry.invoiceMonth);
        countOnInvoice(invoice, entry);
        ++invoice._itemCount;
        _touched.emplace(*entry.cardId, *entry.invoiceMonth);
    }

    QHash<QString, QList<InvoiceSummary>> finish()
    {
        for (const auto &[cardId, key] : _touched) {
            const CreditCard &card = cardOf(cardId);
            QList<InvoiceSummary> &summaries = _invoices[cardId];
            const auto place = placeOf(summaries, key);
            if (place->_itemCount == 0 && key != invoiceMonthFor(_today, card.closingDay, card.dueDay)) {
                summaries.erase(place);
            } else {
                place->status = statusOn(*place, _today);
            }
        }
        return std::move(_invoices);
    }

private:
    static QList<InvoiceSummary>::iterator placeOf(QList<InvoiceSummary> &summaries, const QString &key)
    {
        return std::lower_bound(summaries.begin(), summaries.end(), key,
                                [](const InvoiceSummary &invoice, const QString &k) { return invoice.monthKey < k; });
    }

    // Only cards that are not archived have invoices, and only live entries with a key count.
    bool countsOnKnownCard(const TransactionRecord &entry) const
    {
        return entry.cardId && _invoices.contains(*entry.cardId) && !entry.deletedAt && entry.invoiceMonth
            && std::any_of(_cards.cbegin(), _cards.cend(), [&entry](const CreditCard &card) { return card.id == *entry.cardId; });
    }

    const CreditCard &cardOf(const QString &id) const
    {
        return *std::find_if(_cards.cbegin(), _cards.cend(), [&id](const CreditCard &card) { return card.id == id; });
    }

    InvoiceSummary *find(const QString &cardId, const QString &key)
    {
        QList<InvoiceSummary> &summaries = _invoices[cardId];
        const auto place = placeOf(summaries, key);
        return place != summaries.end() && place->monthKey == key ? &*place : nullptr;
    }

    InvoiceSummary &findOrAdd(const QString &cardId, const QString &key)
    {
        QList<InvoiceSummary> &summaries = _invoices[cardId];
        auto place = placeOf(summaries, key);
        if (place == summaries.end() || place->monthKey != key) {
            const CreditCard &card = cardOf(cardId);
            InvoiceSummary invoice;
            invoice.card = card;
            invoice.monthKey = key;
            invoice.closingDate = closingDateOf(key, card.closingDay, card.dueDay);
            invoice.dueDate = dueDateOf(key, card.dueDay);
            place = summaries.insert(place, std::move(invoice));
        }
        return *place;
    }

    const QList<CreditCard> &_cards;
    QDate _today;
    QHash<QString, QList<InvoiceSummary>> _invoices;
    // The invoices a change touched, by card id and invoice key.
    std::set<std::pair<QString, QString>> _touched;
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
    InvoiceBuilder builder(card, transactions, today, InvoiceBuilder::Entries::kept);
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        if (belongsTo(transactions.at(i), card)) {
            builder.add(transactions.at(i), i);
        }
    }
    return builder.summaries();
}

namespace {

// The invoices of invoicesOfCards, one entry at a time. The builders count entries and keep none,
// so they are given no list of them.
class CardInvoicesFold {
public:
    CardInvoicesFold(const QList<CreditCard> &cards, QDate today)
    {
        _builders.reserve(static_cast<std::size_t>(cards.size()));
        for (const CreditCard &card : cards) {
            if (!card.archived) {
                _builderOfCard.insert(card.id, &_builders.emplace_back(card, _noEntries, today, InvoiceBuilder::Entries::counted));
            }
        }
    }
    // The builders hold on to the cards and to the empty list here.
    CardInvoicesFold(const CardInvoicesFold &) = delete;
    CardInvoicesFold &operator=(const CardInvoicesFold &) = delete;

    void add(const TransactionRecord &entry, qint64 entries)
    {
        // The card id comes first: most entries have none, and it is the one field read of them.
        if (!entry.cardId || entry.deletedAt || !entry.invoiceMonth) {
            return;
        }
        // As with invoice keys, the card of the previous entry needs no hashing.
        if (!_lastCard || entry.cardId->constData() != _lastCardId.constData() || entry.cardId->size() != _lastCardId.size()) {
            _lastCardId = *entry.cardId;
            _lastBuilder = _builderOfCard.value(_lastCardId);
            _lastCard = true;
        }
        if (_lastBuilder) {
            _lastBuilder->add(entry, 0, entries);
        }
    }

    QHash<QString, QList<InvoiceSummary>> finish() const
    {
        QHash<QString, QList<InvoiceSummary>> invoices;
        for (auto it = _builderOfCard.cbegin(); it != _builderOfCard.cend(); ++it) {
            invoices.insert(it.key(), it.value()->summaries());
        }
        return invoices;
    }

private:
    const QList<TransactionRecord> _noEntries;
    std::vector<InvoiceBuilder> _builders;
    QHash<QString, InvoiceBuilder *> _builderOfCard;
    QString _lastCardId;
    InvoiceBuilder *_lastBuilder = nullptr;
    bool _lastCard = false;
};

}  // namespace

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards,
                                                      const QList<TransactionRecord> &transactions, QDate today)
{
    CardInvoicesFold fold(cards, today);
    for (const TransactionRecord &entry : transactions) {
        fold.add(entry, 1);
    }
    return fold.finish();
}

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards, QDate today, const EntryWalk &entries)
{
    CardInvoicesFold fold(cards, today);
    entries([&fold](const TransactionRecord &entry, qint64 count) { fold.add(entry, count); });
    return fold.finish();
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
        patcher.add(entry);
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
