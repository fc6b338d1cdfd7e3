/*
 * Hands packed rows from the calling thread to a writer thread that turns them into document text.
 * push() fills a bounded queue, writeAll() empties it in order and writes outside the lock, and
 * used buffers return through freshRun(). One condition variable serves both directions, so each
 * waiter tests its own predicate. The document is complete only once finish() returns without
 * throwing; destroying the pipeline earlier drops the queued runs.
 */
#include "data/backup/document_pipeline.h"

#include <QDebug>

namespace vorlek {

void DocumentPipeline::noteUnreadable(const TableDescriptor &table, const VorlekError &refusal)
{
    qWarning().noquote() << "Unreadable row left out of a backup:" << table.sqlName << "-" << refusal.detail();
}

DocumentPipeline::DocumentPipeline(BackupDocumentWriter &writer) : _writer(writer)
{
    _thread = std::thread([this] { writeAll(); });
}

DocumentPipeline::~DocumentPipeline()
{
    stop(true);
}

void DocumentPipeline::push(Run run)
{
    std::unique_lock lock(_mutex);
    // A failure also ends the wait: the writer thread has then returned and would never make room
    // in a full queue.
    _changed.wait(lock, [this] { return _runs.size() < runsInFlight || _failure; });
    if (_failure) {
        std::rethrow_exception(_failure);
    }
    _runs.push_back(std::move(run));
    _changed.notify_all();
}

packed_rows::Bytes DocumentPipeline::freshRun()
{
    packed_rows::Bytes rows;
    {
        const std::lock_guard lock(_mutex);
        if (!_spare.empty()) {
            rows = std::move(_spare.back());
            _spare.pop_back();
        }
    }
    rows.clear();
    // One row more than a run's size, so that the last row of a run never moves the buffer.
    rows.reserve(runBytes + 64 * 1024);
    return rows;
}

void DocumentPipeline::writeAll()
{
    while (true) {
        Run run;
        {
            std::unique_lock lock(_mutex);
            // Closing still drains the queue, since the return below needs it empty; abandoning
            // returns with runs left in it.
            _changed.wait(lock, [this] { return !_runs.empty() || _closed || _abandoned; });
            if (_abandoned || _runs.empty()) {
                return;
            }
            run = std::move(_runs.front());
            _runs.pop_front();
            _changed.notify_all();
        }
        try {
            run.write(_writer, run.rows);
        } catch (...) {
            const std::lock_guard lock(_mutex);
            _failure = std::current_exception();
            _changed.notify_all();
            return;
        }
        const std::lock_guard lock(_mutex);
        if (run.rows.capacity() > 0) {
            _spare.push_back(std::move(run.rows));
        }
    }
}

void DocumentPipeline::stop(bool abandon)
{
    {
        const std::lock_guard lock(_mutex);
        _closed = true;
        _abandoned = _abandoned || abandon;
        _changed.notify_all();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

void DocumentPipeline::finish()
{
    stop(false);
    // The join in stop() comes first, so _failure can be read here without the lock.
    if (_failure) {
        std::rethrow_exception(_failure);
    }
}

}  // namespace vorlek
