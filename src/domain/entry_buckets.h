#pragma once

// The transaction list folded into buckets of entries that every figure of the home screen treats
// alike: same day (or month, see below), type, status, accounts, category, card and invoice. Each
// bucket stands for one entry whose amount is the sum of its entries, so the rules over entries
// (balances, month spending and totals, invoices) fold the buckets as they fold the entries. A
// bucket is kept small (its key by place, not its fields): a profile has thousands of them.

#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/entry_walk.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vorlek {

// What the entries of one bucket share besides their date.
struct BucketKey {
    TransactionType type{};
    TransactionStatus status{};
    std::optional<QString> accountId;
    std::optional<QString> toAccountId;
    std::optional<QString> categoryId;
    std::optional<QString> cardId;
    std::optional<QString> invoiceMonth;

    friend bool operator==(const BucketKey &, const BucketKey &) = default;
};

// One bucket: its date, its key (by place in the list's keys), how many entries it holds, their
// sum and the largest amount among them. Entries dated on the 1st to the 28th of a month share
// the bucket dated on the 1st: every month range holds all of those days or none, so a month's
// figures read the same from either date. Later days keep their own date.
struct BucketSum {
    QString date;
    qint64 amountCents = 0;
    qint64 count = 0;
    qint64 largestCents = 0;
    qint32 key = 0;
};

struct EntryBuckets {
    // Every key a bucket names, each once; a list may hold keys that no bucket names any more.
    QList<BucketKey> keys;
    QList<BucketSum> sums;

    qsizetype size() const { return sums.size(); }

    // The entry a bucket stands for, as the rules over entries read it: its key's fields, date
    // and sum. Written over `entry`, whose other fields stay as they are.
    void writeEntry(qsizetype at, TransactionRecord &entry) const;
    // Every bucket as its entry, in the list's order, with the number of entries it holds.
    void walk(const EntryVisit &visit) const;

    // Equal when they hold the same buckets in the same order, whatever place each key has.
    friend bool operator==(const EntryBuckets &a, const EntryBuckets &b);
};

// The date of the bucket an entry of `date` joins.
QString bucketDate(const QString &date);
// Whether an entry of `date` joins the bucket dated `bucket`, as bucketDate(date) == bucket, without
// making the date.
bool inBucket(const QString &date, const QString &bucket);

// The buckets of a list of entries, as the database's read makes them: live entries that are
// paid or count on an invoice.
EntryBuckets entryBuckets(const QList<TransactionRecord> &transactions);

// Whether the rules fold the buckets into the figures the entries give: the per-entry sums stop
// at the ends of the 64-bit range, which sums taken in another order could reach differently, so
// the buckets fold exactly only while no sum of their amounts and the initial balances can get
// there.
bool foldsExactly(const QList<Account> &accounts, const EntryBuckets &buckets);

// `ledgerFigures` and `invoicesOfCards` of the entries the buckets hold. The balances and the
// month's spending list their ids in the buckets' order, not the entries'; each id's figure is
// the same.
LedgerFigures ledgerFigures(const QList<Account> &accounts, const EntryBuckets &buckets, QDate reference);
QHash<QString, QList<InvoiceSummary>> invoicesOfCards(const QList<CreditCard> &cards, const EntryBuckets &buckets,
                                                      QDate today);

}  // namespace vorlek

// Qt strings and plain values: a list may move them as bytes.
Q_DECLARE_TYPEINFO(vorlek::BucketKey, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::BucketSum, Q_RELOCATABLE_TYPE);
