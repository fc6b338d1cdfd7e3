#include "domain/entry_buckets.h"

#include <QtNumeric>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace vorlek {

QString bucketDate(const QString &date)
{
    if (date.size() == 10) {
        const QStringView day = QStringView(date).mid(8, 2);
        if (day >= u"01" && day <= u"28") {
            return date.left(8) + QStringLiteral("01");
        }
    }
    return date;
}

namespace {

// What makes two entries fall into one bucket.
using BucketKey = std::tuple<QString, int, int, std::optional<QString>, std::optional<QString>, std::optional<QString>,
                             std::optional<QString>, std::optional<QString>>;

BucketKey keyOf(const TransactionRecord &entry)
{
    return {bucketDate(entry.date), static_cast<int>(entry.type), static_cast<int>(entry.status), entry.accountId,
            entry.toAccountId, entry.categoryId, entry.cardId, entry.invoiceMonth};
}

}  // namespace

EntryBuckets entryBuckets(const QList<TransactionRecord> &transactions)
{
    struct Sum {
        TransactionRecord record;
        qint64 count = 0;
        qint64 largest = 0;
        bool exact = true;
    };
    std::map<BucketKey, Sum, std::greater<>> sums;
    for (const TransactionRecord &entry : transactions) {
        const bool counted = entry.status == TransactionStatus::paid || (entry.cardId && entry.invoiceMonth);
        if (entry.deletedAt || !counted) {
            continue;
        }
        auto [at, fresh] = sums.try_emplace(keyOf(entry));
        Sum &sum = at->second;
        if (fresh) {
            sum.record.date = bucketDate(entry.date);
            sum.record.type = entry.type;
            sum.record.status = entry.status;
            sum.record.accountId = entry.accountId;
            sum.record.toAccountId = entry.toAccountId;
            sum.record.categoryId = entry.categoryId;
            sum.record.cardId = entry.cardId;
            sum.record.invoiceMonth = entry.invoiceMonth;
        }
        ++sum.count;
        const qint64 cents = entry.amountCents;
        const qint64 size = cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (cents < 0 ? -cents : cents);
        sum.largest = std::max(sum.largest, size);
        sum.exact = sum.exact && !qAddOverflow(sum.record.amountCents, cents, &sum.record.amountCents);
    }
    EntryBuckets buckets;
    for (auto &[key, sum] : sums) {
        buckets.append(std::move(sum.record), sum.count, sum.exact ? sum.largest : std::numeric_limits<qint64>::max());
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
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        qint64 size = 0;
        if (qMulOverflow(buckets.counts.at(i), buckets.largestCents.at(i), &size) || !reaches(size)) {
            return false;
        }
    }
    return reach < std::numeric_limits<qint64>::max();
}

LedgerFigures ledgerFigures(const QList<Account> &accounts, const EntryBuckets &buckets, QDate reference)
{
    return ledgerFigures(accounts, buckets.sums, reference);
}

QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards, const EntryBuckets &buckets,
                                                      QDate today)
{
    return invoicesOfCards(cards, buckets.sums, today, buckets.counts);
}

}  // namespace vorlek
