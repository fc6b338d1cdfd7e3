#pragma once

// The buckets of the live entries (domain/entry_buckets.h), summed on the worker as the rows are
// read, and the pending entries: all the home screen's figures are made of, with no other
// transaction in memory. After a commit only the days it touched are read again: temporary
// triggers of this connection tell the watch each written row's day, before and after.

#include "data/database/app_database.h"
#include "data/database/readable_entry.h"
#include "domain/entry_buckets.h"

#include <QMetaObject>

#include <exception>
#include <functional>
#include <memory>

namespace vorlek {

// What one read of the watch gives, both of the same commit.
struct LedgerSummary {
    EntryBuckets buckets;
    // The live pending entries, earliest date first, then newest created first.
    QList<TransactionRecord> pending;
};

// A running watch of the buckets; destroying it stops the updates and drops its triggers.
class LedgerBucketsWatch {
public:
    using OnBuckets = std::function<void(const LedgerSummary &)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using OnRelease = std::function<void()>;

    LedgerBucketsWatch() = default;
    LedgerBucketsWatch(LedgerBucketsWatch &&other) noexcept;
    LedgerBucketsWatch &operator=(LedgerBucketsWatch &&other) noexcept;
    LedgerBucketsWatch(const LedgerBucketsWatch &) = delete;
    LedgerBucketsWatch &operator=(const LedgerBucketsWatch &) = delete;
    ~LedgerBucketsWatch();

    // Emits the summary once read, and again after every commit that wrote an entry. Rows whose
    // stored values make no entry are left out and noted as unreadable (AppDatabase). Its reads
    // queue on the worker a turn after the commit's news, behind those of the watched lists, so
    // that the lists have caught up when the figures made of it do. After a commit the buckets
    // list it shares with the receiver changes in place: `onRelease`, called just before, drops
    // the receiver's copy, which would otherwise be copied whole.
    static LedgerBucketsWatch start(AppDatabase &db, OnBuckets onBuckets, OnError onError = {}, OnRelease onRelease = {});

    void stop();

    // How long after a whole pass the memory it used goes back to the system.
    static constexpr int passMemoryDelayMs = 200;
    // How long after a whole pass its rows' days, which a save's read changes, are put in order.
    static constexpr int daysDelayMs = 50;

    struct State;

private:
    std::shared_ptr<State> _state;
    QMetaObject::Connection _link;
};


// Every bucket of the live entries, read in one pass on the worker (for benchmarks and tests).
EntryBuckets readEntryBuckets(TransactionContext &tx);

}  // namespace vorlek
