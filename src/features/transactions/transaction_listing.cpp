#include "features/transactions/transaction_listing.h"

#include "core/dates.h"
#include "core/money.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vorlek::features {

namespace {

// Up to this many listed entries are copied out of the profile's list, so that a month or a
// narrow search does not hold the whole list (which a patch of it would then copy). Past it the
// listing shares the whole list and keeps positions in it.
constexpr int copiedAtMost = 20'000;
// How often a listing looks whether it went stale.
constexpr qsizetype staleCheckEvery = 4096;
// Below this many entries a list is scanned on one thread: starting another costs more.
constexpr qsizetype shortestStretch = 65'536;

// `listedSummary`'s rule (every date's money in and out), one entry at a time, in list order.
void addToSummary(PeriodSummary &summary, const TransactionRecord &entry)
{
    if (!isEffective(entry) || entry.date < u"0000-01-01" || entry.date > u"9999-12-31") {
        return;
    }
    if (entry.type == TransactionType::expense) {
        summary.expense = addCents(summary.expense, entry.amountCents);
    } else if (entry.type == TransactionType::income && entry.cardId) {
        summary.expense = subtractCents(summary.expense, entry.amountCents);
    } else if (entry.type == TransactionType::income) {
        summary.income = addCents(summary.income, entry.amountCents);
    }
}

QList<TransactionRecord> copiedAt(const QList<TransactionRecord> &entries, const std::vector<int> &positions)
{
    QList<TransactionRecord> copy;
    copy.reserve(std::ssize(positions));
    for (const int position : positions) {
        copy.append(entries.at(position));
    }
    return copy;
}

// The positions in [begin, end) that the filter and the search pass, in order; none once stale.
std::optional<std::vector<int>> passingIn(const ListingRequest &request, const IsoDateRange &range, const EntrySearch &search,
                                          qsizetype begin, qsizetype end, const std::function<bool()> &isStale)
{
    const QList<TransactionRecord> &entries = request.entries;
    const TransactionFilter &filter = request.filter;
    std::vector<int> passing;
    QString line;
    for (qsizetype i = begin; i < end; ++i) {
        if ((i - begin) % staleCheckEvery == 0 && isStale && isStale()) {
            return std::nullopt;
        }
        const TransactionRecord &entry = entries.at(i);
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (filter.matches(entry) && search.matches(entry, line)) {
            passing.push_back(static_cast<int>(i));
        }
    }
    return passing;
}

// The passing positions of the whole list: a long list in stretches on as many cores, this
// thread taking the first. Every stretch only reads the request.
std::optional<std::vector<int>> passingPositions(const ListingRequest &request, const std::function<bool()> &isStale)
{
    const qsizetype count = request.entries.size();
    const IsoDateRange range = monthRange(request.month);
    const EntrySearch search(request.search, request.lookups);
    const qsizetype stretches = std::clamp<qsizetype>(count / shortestStretch, 1, QThread::idealThreadCount());
    const qsizetype length = (count + stretches - 1) / stretches;
    std::vector<QFuture<std::optional<std::vector<int>>>> others;
    for (qsizetype begin = length; begin < count; begin += length) {
        const qsizetype end = std::min(count, begin + length);
        others.push_back(QtConcurrent::run([&request, &range, &search, &isStale, begin, end] {
            return passingIn(request, range, search, begin, end, isStale);
        }));
    }
    std::optional<std::vector<int>> passing = passingIn(request, range, search, 0, std::min(count, length), isStale);
    // Every stretch ends before its inputs go out of scope, stale or not.
    for (QFuture<std::optional<std::vector<int>>> &other : others) {
        other.waitForFinished();
    }
    for (QFuture<std::optional<std::vector<int>>> &other : others) {
        std::optional<std::vector<int>> part = other.takeResult();
        if (!passing || !part) {
            return std::nullopt;
        }
        passing->insert(passing->end(), part->begin(), part->end());
    }
    return passing;
}

}  // namespace

std::optional<TransactionListing> listTransactions(const ListingRequest &request, const std::shared_ptr<const ui::RowSource> &shown,
                                                   const std::function<bool()> &isStale)
{
    const QList<TransactionRecord> &entries = request.entries;
    const TransactionFilter &filter = request.filter;
    std::optional<std::vector<int>> passing = passingPositions(request, isStale);
    if (!passing) {
        return std::nullopt;
    }
    std::vector<int> picked = std::move(*passing);
    PeriodSummary summary;
    for (const int position : picked) {
        addToSummary(summary, entries.at(position));
    }
    EntryRowContext context{.lookups = request.lookups, .perspectiveAccountId = filter.accountId, .today = request.today};
    std::shared_ptr<const EntryRows> rows;
    if (std::ssize(picked) == entries.size()) {
        rows = entryRows(entries, std::move(context));
    } else if (std::ssize(picked) <= copiedAtMost) {
        rows = entryRows(copiedAt(entries, picked), std::move(context));
    } else {
        rows = entryRows(entries, std::move(context), std::move(picked));
    }
    const ui::RowSourceChange change = ui::changeBetween(shown.get(), *rows);
    return TransactionListing{.rows = std::move(rows), .summary = summary, .change = change, .basis = shown};
}

TransactionLister::TransactionLister(QObject *parent) : QObject(parent), _latest(std::make_shared<std::atomic<quint64>>(0)) {}

TransactionLister::~TransactionLister()
{
    // Whatever still runs is stale now; it stops at its next look.
    _latest->store(0);
}

void TransactionLister::request(ListingRequest request, std::shared_ptr<const ui::RowSource> shown)
{
    const quint64 generation = ++_generation;
    _latest->store(generation);
    _busy = true;
    QtConcurrent::run([request = std::move(request), shown = std::move(shown), latest = _latest, generation]() mutable {
        const auto isStale = [&latest, generation] { return latest->load() != generation; };
        std::optional<TransactionListing> listing = listTransactions(request, shown, isStale);
        // The request's lists and a stale listing are let go here, on the worker: a last hold of
        // a long list would take its rows down on the interface thread.
        shown.reset();
        request = {};
        if (listing && isStale()) {
            listing.reset();
        }
        return listing;
    }).then(this, [this, generation](std::optional<TransactionListing> listing) {
        // A listing done before this continuation was attached would arrive within `request`:
        // it comes from the event loop all the same, so a caller never hears back mid-call.
        QMetaObject::invokeMethod(
            this, [this, generation, listing = std::move(listing)]() mutable { deliver(generation, std::move(listing)); },
            Qt::QueuedConnection);
    });
}

void TransactionLister::deliver(quint64 generation, std::optional<TransactionListing> listing)
{
    if (generation != _generation || !listing) {
        if (listing) {
            // Went stale after its last look: its rows leave on a worker all the same.
            QThreadPool::globalInstance()->start([rows = std::move(listing->rows)]() mutable { rows.reset(); });
        }
        return;
    }
    _busy = false;
    emit listed(*listing);
}

}  // namespace vorlek::features
