#pragma once

#include "data/database/sql_session.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <QCoroFuture>
#include <QCoroTask>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace vorlek {

class ConnectionWorker;

// Throws ArgumentError unless key is exactly 64 lower-case hexadecimal characters; the message
// never holds the key. Wipes the key when it is refused.
void requireDatabaseKey(QByteArray &key);

// One SQLite connection to an encrypted profile file, owned by its own worker thread. Jobs run
// there one after another, in the order they were given; each job is a synchronous closure over
// the SqlSession, so a transaction or a batch is one job that no other caller can slip into.
//
// The file is opened by the first job: the set-up of the encrypted file (cipher check, the key
// as `PRAGMA hexkey`, the first read, the write-ahead journal), then the open hook (the schema
// creation or upgrade of AppDatabase). A failed set-up fails that job and is tried again by
// the next one; a failed open hook is remembered and fails every later job.
//
// Lives on the UI thread; changesCommitted arrives there after each commit that wrote rows.
class Connection : public QObject {
    Q_OBJECT

public:
    using OpenHook = std::function<void(SqlSession &)>;

    // hexKey: exactly 64 lower-case hexadecimal characters (ArgumentError otherwise). The key is
    // kept only until the set-up succeeds, then wiped; it never enters a message.
    Connection(const QString &path, QByteArray hexKey);
    ~Connection() override;

    const QString &path() const { return _path; }

    // Runs once, on the worker, right after the set-up; set before the first job.
    void setOpenHook(OpenHook hook);
    // From this file size on (about 5,000 entries), the open also starts a ReadHelper, which
    // the passes over every row share their work with: below it, its own open and the merge
    // cost what the shared pass saves. Set before the first job.
    static constexpr qint64 readHelperFromBytes = 2 * 1024 * 1024;
    void setReadHelperFrom(qint64 bytes);

    template<typename T>
    QCoro::Task<T> run(std::function<T(SqlSession &)> job);
    // Hands the worker a job that nobody awaits (tidying up after a reader that went). Its
    // failure is dropped, and so is the job when the connection goes first: unlike an awaited
    // job, it leaves nothing suspended behind.
    void postJob(std::function<void(SqlSession &)> job);

    // Ends the connection once the jobs given before have run; later jobs fail. Every call
    // resolves once the file is closed, also one made while an earlier close is under way.
    QCoro::Task<void> close();
    bool isClosed() const { return _closed; }
    // Whether jobs are queued on the worker or running there (for tools that wait for a screen's
    // reads to land; never a reason to skip work).
    bool hasQueuedWork() const { return _queued->load() > 0; }

signals:
    void changesCommitted(const std::shared_ptr<const ChangeSet> &changes);

private:
    [[noreturn]] static void throwConnectionGone();
    using Work = std::function<void(SqlSession *session, std::exception_ptr openFailure)>;
    void post(Work work);
    void publish(ChangeSet changes);

    QString _path;
    bool _closed = false;
    // Jobs handed to the worker and not yet finished; shared with the jobs themselves.
    std::shared_ptr<std::atomic<int>> _queued = std::make_shared<std::atomic<int>>(0);
    QFuture<void> _closedFile;
    QThread *_thread = nullptr;  // owned: stopped and deleted in the destructor
    std::unique_ptr<ConnectionWorker> _worker;

    friend class ConnectionWorker;
};

template<typename T>
QCoro::Task<T> Connection::run(std::function<T(SqlSession &)> job)
{
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    };
    auto promise = std::make_shared<QPromise<void>>();
    auto outcome = std::make_shared<Outcome>();
    QFuture<void> done = promise->future();
    promise->start();
    post([promise, outcome, job = std::move(job), this](SqlSession *session, std::exception_ptr openFailure) {
        std::exception_ptr failure = openFailure;
        if (!failure) {
            try {
                if constexpr (std::is_void_v<T>) {
                    job(*session);
                    outcome->value = true;
                } else {
                    outcome->value.emplace(job(*session));
                }
            } catch (...) {
                failure = std::current_exception();
            }
            // Notices go out before the caller resumes, and also when a later statement failed.
            publish(session->takeCommittedChanges());
        }
        if (failure) {
            promise->setException(failure);
        }
        promise->finish();
    });
    co_await done;
    if (!outcome->value) {
        // The connection went away before the job ran.
        throwConnectionGone();
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*outcome->value);
    }
}

// The jobs most operations run, compiled once in table_operations.cpp.
extern template QCoro::Task<void> Connection::run<void>(std::function<void(SqlSession &)>);
extern template QCoro::Task<qint64> Connection::run<qint64>(std::function<qint64(SqlSession &)>);

}  // namespace vorlek
