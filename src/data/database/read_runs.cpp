/*
 * Splits a table's rowid range into numbered runs and lets two connections read them side by side.
 * A caller gets the range from rowidBounds(), sizes a RunQueue with RowidRuns, and passes both
 * readers to readWithHelper() if helperForSharedRead() gives a helper.
 */
#include "data/database/read_runs.h"

#include "data/database/read_helper.h"
#include "data/database/sql_session.h"

#include <sqlite3.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <future>
#include <variant>
#include <vector>

namespace vorlek {

namespace {

class StopOnExit {
public:
    explicit StopOnExit(RunQueue &runs) : _runs(runs) {}
    ~StopOnExit() { _runs.stop(); }
    StopOnExit(const StopOnExit &) = delete;
    StopOnExit &operator=(const StopOnExit &) = delete;

private:
    RunQueue &_runs;
};

}  // namespace

// Needs low <= high. For 1 to 3000 the span is 2999 and the length 1024, giving three runs:
// 1-1024, 1025-2048 and 2049-3000.
RowidRuns::RowidRuns(qint64 low, qint64 high)
    // Unsigned, so that a span from one end of the 64-bit range to the other does not overflow.
    : _low(low), _span(static_cast<quint64>(high) - static_cast<quint64>(low)), _length(std::max<quint64>(1024, _span / 256 + 1))
{
}

std::pair<qint64, qint64> RowidRuns::run(quint64 index) const
{
    const quint64 offset = index * _length;
    // Compares what is left rather than adding first, which could overflow near the end of a full
    // 64-bit span.
    const quint64 lastOffset = _span - offset < _length ? _span : offset + _length - 1;
    return {static_cast<qint64>(static_cast<quint64>(_low) + offset), static_cast<qint64>(static_cast<quint64>(_low) + lastOffset)};
}

int currentCore()
{
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

std::optional<std::pair<qint64, qint64>> rowidBounds(SqlSession &session, const QString &table)
{
    // Apart, so that each reads one end of the table's tree: together they would scan it.
    const std::vector<Row> rows =
        session.select(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table));
    const auto *low = rows.empty() ? nullptr : std::get_if<qint64>(&rows.front().at(0));
    const auto *high = rows.empty() ? nullptr : std::get_if<qint64>(&rows.front().at(1));
    // An empty table still yields one row, with NULL in both columns.
    if (low == nullptr || high == nullptr) {
        return std::nullopt;
    }
    return std::pair{*low, *high};
}

ReadHelper *helperForSharedRead(SqlSession &session)
{
    if (sqlite3_txn_state(session.handle(), "main") == SQLITE_TXN_WRITE) {
        return nullptr;
    }
    return session.readHelper();
}

bool readWithHelper(ReadHelper &helper, RunQueue &runs, const std::function<void(SqlSession &session)> &helperRead,
                    const std::function<void()> &ownRead)
{
    // Declared before the stop guard, so it is destroyed after it: if ownRead throws, the queue is
    // stopped first and the helper is then waited for, while helperRead, captured by reference, is
    // still alive.
    HelperWait wait(helper.run([&helperRead](SqlSession &session) { helperRead(session); }));
    {
        const StopOnExit stop(runs);
        ownRead();
    }
    return wait.succeeded();
}

}  // namespace vorlek
