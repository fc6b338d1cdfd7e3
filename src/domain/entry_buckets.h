#pragma once

// The transaction list folded into buckets of entries that every figure of the home screen treats
// alike: same day (or month, see below), type, status, accounts, category, card and invoice. Each
// bucket is one record whose amount is the sum of its entries, so the rules over records
// (balances, month spending and totals, invoices) fold the buckets as they fold the entries.

#include "domain/budget_progress.h"
#include "domain/card_invoices.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace vorlek {

struct EntryBuckets {
    // One record per bucket, amount the sum of its entries. Entries dated on the 1st to the 28th
    // of a month share the bucket dated on the 1st: every month range holds all of those days or
    // none, so a month's figures read the same from either date. Later days keep their own date.
    QList<TransactionRecord> sums;
    // How many entries each bucket holds, and the largest amount among them.
    QList<qint64> counts;
    QList<qint64> largestCents;

    void append(TransactionRecord sum, qint64 count, qint64 largest)
    {
        sums.append(std::move(sum));
        counts.append(count);
        largestCents.append(largest);
    }
    // Drops the `count` buckets from `at`, or makes room for `count` at `at` (blank until set):
    // the three lists stay in step.
    void remove(qsizetype at, qsizetype count)
    {
        sums.remove(at, count);
        counts.remove(at, count);
        largestCents.remove(at, count);
    }
    void insertBlank(qsizetype at, qsizetype count)
    {
        sums.insert(at, count, TransactionRecord{});
        counts.insert(at, count, 0);
        largestCents.insert(at, count, 0);
    }
    qsizetype size() const { return sums.size(); }

    friend bool operator==(const EntryBuckets &, const EntryBuckets &) = default;
};

// The date of the bucket an entry of `date` joins.
QString bucketDate(const QString &date);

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
