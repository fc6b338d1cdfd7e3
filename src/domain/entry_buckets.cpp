#include "domain/entry_buckets.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace vorlek {

namespace {

// Whether an entry of `date` joins the bucket of its month's 1st: dates from the 1st to the 28th.
bool joinsMonthsFirst(QStringView date)
{
    if (date.size() != 10) {
        return false;
    }
    const QStringView day = date.mid(8, 2);
    return day >= u"01" && day <= u"28";
}

}  // namespace

QString bucketDate(const QString &date)
{
    return joinsMonthsFirst(date) ? date.left(8) + QStringLiteral("01") : date;
}

bool inBucket(const QString &date, const QString &bucket)
{
    if (!joinsMonthsFirst(date)) {
        return date == bucket;
    }
    return bucket.size() == 10 && bucket.endsWith(QLatin1String("-01")) && QStringView(date).left(8) == QStringView(bucket).left(8);
}

namespace {

// Keys in an order of their own, by type, status, then their ids.
struct KeyOrder {
    static auto fieldsOf(const BucketKey &key)
    {
        return std::tie(key.type, key.status, key.accountId, key.toAccountId, key.categoryId, key.cardId, key.invoiceMonth);
    }
    bool operator()(const BucketKey &a, const BucketKey &b) const { return fieldsOf(a) < fieldsOf(b); }
};

// What makes two entries fall into one bucket: their bucket's date, then their key.
using SortKey = std::pair<QString, BucketKey>;

// Newest bucket date first, then by key in reverse.
struct Later {
    bool operator()(const SortKey &a, const SortKey &b) const
    {
        return std::forward_as_tuple(a.first, KeyOrder::fieldsOf(a.second)) > std::forward_as_tuple(b.first, KeyOrder::fieldsOf(b.second));
    }
};

BucketKey bucketKeyOf(const TransactionRecord &entry)
{
    return {.type = entry.type,
            .status = entry.status,
            .accountId = entry.accountId,
            .toAccountId = entry.toAccountId,
            .categoryId = entry.categoryId,
            .cardId = entry.cardId,
            .invoiceMonth = entry.invoiceMonth};
}

// Sets `to` to `from`, unless it already shares `from`'s text: a walk writes one bucket after
// another, and neighbours mostly share their date and most of their key (the keys run in their
// bytes' order), whose copy would cost two atomic counts a text.
void assignText(QString &to, const QString &from)
{
    if (to.constData() != from.constData() || to.size() != from.size()) {
        to = from;
    }
}

void assignText(std::optional<QString> &to, const std::optional<QString> &from)
{
    if (to && from) {
        assignText(*to, *from);
    } else if (to || from) {
        to = from;
    }
}

}  // namespace

void EntryBuckets::writeEntry(qsizetype at, TransactionRecord &entry) const
{
    const BucketSum &sum = sums.at(at);
    const BucketKey &key = keys.at(sum.key);
    entry.type = key.type;
    entry.status = key.status;
    assignText(entry.accountId, key.accountId);
    assignText(entry.toAccountId, key.toAccountId);
    assignText(entry.categoryId, key.categoryId);
    assignText(entry.cardId, key.cardId);
    assignText(entry.invoiceMonth, key.invoiceMonth);
    assignText(entry.date, sum.date);
    entry.amountCents = sum.amountCents;
}

void EntryBuckets::walk(const EntryVisit &visit) const
{
    // One record written over and over, each text only where it changes.
    TransactionRecord entry;
    for (qsizetype i = 0; i < sums.size(); ++i) {
        writeEntry(i, entry);
        visit(entry, sums.at(i).count);
    }
}

bool operator==(const EntryBuckets &a, const EntryBuckets &b)
{
    if (a.sums.size() != b.sums.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.sums.size(); ++i) {
        const BucketSum &x = a.sums.at(i);
        const BucketSum &y = b.sums.at(i);
        if (x.date != y.date || x.amountCents != y.amountCents || x.count != y.count || x.largestCents != y.largestCents
            || a.keys.at(x.key) != b.keys.at(y.key)) {
            return false;
        }
    }
    return true;
}

EntryBuckets entryBuckets(const QList<TransactionRecord> &transactions)
{
    struct Sum {
        qint32 key = 0;
        qint64 cents = 0;
        qint64 count = 0;
        qint64 largest = 0;
        bool exact = true;
    };
    EntryBuckets buckets;
    std::map<BucketKey, qint32, KeyOrder> keyPlaces;
    std::map<SortKey, Sum, Later> sums;
    for (const TransactionRecord &entry : transactions) {
        const bool counted = entry.status == TransactionStatus::paid || (entry.cardId && entry.invoiceMonth);
        if (entry.deletedAt || !counted) {
            continue;
        }
        BucketKey key = bucketKeyOf(entry);
        auto [at, fresh] = sums.try_emplace(SortKey(bucketDate(entry.date), key));
        Sum &sum = at->second;
        if (fresh) {
            const auto [place, added] = keyPlaces.try_emplace(key, static_cast<qint32>(buckets.keys.size()));
            if (added) {
                buckets.keys.append(std::move(key));
            }
            sum.key = place->second;
        }
        ++sum.count;
        const qint64 cents = entry.amountCents;
        const qint64 size = cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (cents < 0 ? -cents : cents);
        sum.largest = std::max(sum.largest, size);
        sum.exact = sum.exact && !qAddOverflow(sum.cents, cents, &sum.cents);
    }
    buckets.sums.reserve(static_cast<qsizetype>(sums.size()));
    for (const auto &[key, sum] : sums) {
        buckets.sums.append({.date = key.first,
                             .amountCents = sum.cents,
                             .count = sum.count,
                             .largestCents = sum.exact ? sum.largest : std::numeric_limits<qint64>::max(),
                             .key = sum.key});
    }
    return buckets;
}

bool foldsExactly(const QList<Account> &accounts, const EntryBuckets &buckets)
{
    // Every term is at most its largest amount in size, so no partial sum in any order passes
    // the sum of those sizes.
    qint64 reach = 0;
    const auto reaches = [&reach](qint64 size) { return !qAddOverflow(reach, size, &reach); };
    for (const Account &account : accounts) {
        const qint64 initial = account.initialBalanceCents;
        if (initial == std::numeric_limits<qint64>::min() || !reaches(initial < 0 ? -initial : initial)) {
            return false;
        }
    }
    for (const BucketSum &sum : buckets.sums) {
        qint64 size = 0;
        if (qMulOverflow(sum.count, sum.largestCents, &size) || !reaches(size)) {
            return false;
        }
    }
    return reach < std::numeric_limits<qint64>::max();
}

LedgerFigures ledgerFigures(const QList<Account> &accounts, const EntryBuckets &buckets, QDate reference)
{
    return ledgerFigures(accounts, [&buckets](const EntryVisit &visit) { buckets.walk(visit); }, reference);
}

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards, const EntryBuckets &buckets,
                                                      QDate today)
{
    return invoicesOfCards(cards, today, [&buckets](const EntryVisit &visit) { buckets.walk(visit); });
}

}  // namespace vorlek
