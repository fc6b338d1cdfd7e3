/*
 * Runs reads one at a time on a private thread that owns a second SQLite connection. run() queues
 * a task under the mutex and wakes serve(), which takes tasks in order and runs them unlocked;
 * results and failures travel back through each task's future. The handle, the session and the
 * open failure stay on that thread and need no lock.
 */
#include "data/database/read_helper.h"

#include "core/errors.h"
#include "data/database/readable_entry.h"
#include "data/database/sql_session.h"
#include "data/database/sqlite_exception.h"
#include "data/database/stamp_order.h"

#include <sqlite3.h>

namespace vorlek {

// The thread starts here and uses the other members at once, so _thread has to stay the last one
// declared.
ReadHelper::ReadHelper(QString path, FileKey key)
    : _thread(&ReadHelper::serve, this, std::move(path), std::move(key))
{
}

ReadHelper::~ReadHelper()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

std::future<void> ReadHelper::run(std::function<void(SqlSession &session)> read)
{
    std::packaged_task<void()> task([this, read = std::move(read)] {
        // Thrown inside the task, so it lands in the caller's future instead of ending the thread.
        if (_openFailure) {
            std::rethrow_exception(_openFailure);
        }
        _session->transaction([&] { read(*_session); });
        // Its share of a read seldom comes again page for page: its pages go back at once.
        sqlite3_db_release_memory(_handle);
    });
    std::future<void> done = task.get_future();
    {
        const std::lock_guard lock(_mutex);
        _reads.push_back(std::move(task));
    }
    _wake.notify_one();
    return done;
}

void ReadHelper::serve(QString path, FileKey key)
{
    try {
        open(path, key);
    } catch (...) {
        // The loop still runs after a failed open, so that each queued read is answered with this
        // failure.
        _openFailure = std::current_exception();
        close();
    }
    while (true) {
        std::packaged_task<void()> read;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_reads.empty(); });
            // Stopping alone does not end the loop: reads already queued are run first, and their
            // futures resolve.
            if (_reads.empty()) {
                break;
            }
            read = std::move(_reads.front());
            _reads.pop_front();
        }
        read();
    }
    close();
}

void ReadHelper::open(const QString &path, FileKey &key)
{
    // No CREATE: the main connection has opened the file by now.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    _session = std::make_unique<SqlSession>(_handle);
    registerStampFunctions(_handle);
    registerReadableEntryFunction(_handle);
    const bool keyed = key.apply(_handle);
    key = FileKey();
    if (!keyed) {
        throw SqliteException(sqlite3_extended_errcode(_handle), QStringLiteral("The key could not be applied"));
    }
    _session->execute(QStringLiteral("PRAGMA query_only = ON;"));
    _session->execute(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
}

void ReadHelper::close()
{
    // The session works on the handle, so it goes before the handle is closed.
    _session.reset();
    if (_handle != nullptr) {
        sqlite3_close_v2(_handle);
        _handle = nullptr;
    }
}

}  // namespace vorlek
