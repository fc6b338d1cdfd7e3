#pragma once

#include "data/database/file_key.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace vorlek {

class SqlSession;

// A second connection to the profile's file, on a thread of its own, so that one read over a
// large table can go on two cores at once (read_runs.h): SQLite steps a statement on one, and
// the figures of a large profile are one pass over every row.
//
// It only reads. Each read runs in a transaction of its own, begun while the caller's connection
// holds a read transaction; that connection is the file's only writer and writes nothing while
// it waits for the helper, so both read the same snapshot.
class ReadHelper {
public:
    // Opens `path` on the helper's thread and applies the key there, which is then wiped.
    ReadHelper(QString path, FileKey key);
    ~ReadHelper();
    ReadHelper(const ReadHelper &) = delete;
    ReadHelper &operator=(const ReadHelper &) = delete;

    // Runs `read` on the helper's connection, inside a read transaction, after the reads given
    // before. The future holds its failure, or the open's.
    std::future<void> run(std::function<void(SqlSession &session)> read);

private:
    void serve(QString path, FileKey key);
    void open(const QString &path, FileKey &key);
    void close();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::packaged_task<void()>> _reads;
    bool _stopping = false;
    // Only the helper's thread touches these.
    sqlite3 *_handle = nullptr;
    std::unique_ptr<SqlSession> _session;
    std::exception_ptr _openFailure;
    std::thread _thread;
};

}  // namespace vorlek
