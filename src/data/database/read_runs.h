#pragma once

// One read shared by a connection and its ReadHelper: the rows split into runs, each taken by
// whichever reader is free, so both end together however the work falls.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace vorlek {

class ReadHelper;
class SqlSession;

// Runs numbered from 0 to count - 1, each handed out once.
class RunQueue {
public:
    explicit RunQueue(quint64 count) : _count(count) {}
    std::optional<quint64> next()
    {
        const quint64 run = _taken.fetch_add(1);
        return run < _count ? std::optional(run) : std::nullopt;
    }
    // Hands out no more runs.
    void stop() { _taken.store(_count); }
    // Whether every run is handed out.
    bool done() const { return _taken.load() >= _count; }

private:
    const quint64 _count;
    std::atomic<quint64> _taken{0};
};

// A table's rowids from `low` to `high` in runs: at most a few hundred, however sparse.
class RowidRuns {
public:
    RowidRuns(qint64 low, qint64 high);
    quint64 count() const { return _span / _length + 1; }
    // The first and the last rowid of run `index`.
    std::pair<qint64, qint64> run(quint64 index) const;

private:
    qint64 _low;
    quint64 _span;
    quint64 _length;
};

// Waits for what was given to the helper before what it fills goes, however the caller leaves.
class HelperWait {
public:
    explicit HelperWait(std::future<void> done = {}) : _done(std::move(done)) {}
    ~HelperWait()
    {
        if (_done.valid()) {
            _done.wait();
        }
    }
    HelperWait(const HelperWait &) = delete;
    HelperWait &operator=(const HelperWait &) = delete;

    // Waits, and throws what the helper's work threw; nothing when none was given.
    void get()
    {
        if (_done.valid()) {
            _done.get();
        }
    }
    bool succeeded()
    {
        try {
            get();
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    std::future<void> _done;
};

// The core the calling thread runs on, or -1 where the system does not tell.
int currentCore();

// The table's first and last rowid, when it has rows.
std::optional<std::pair<qint64, qint64>> rowidBounds(SqlSession &session, const QString &table);

// The session's helper when a read may be shared with it: it reads what is committed, so never
// inside a write of this connection.
ReadHelper *helperForSharedRead(SqlSession &session);

// Runs `helperRead` on the helper's connection while `ownRead` runs on the caller's, both taking
// runs from `runs`. False when the helper failed: the runs it took are unknown, and the caller
// reads alone. A failure of `ownRead` stops the runs, waits for the helper and is thrown.
bool readWithHelper(ReadHelper &helper, RunQueue &runs, const std::function<void(SqlSession &session)> &helperRead,
                    const std::function<void()> &ownRead);

}  // namespace vorlek
