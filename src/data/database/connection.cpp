#include "data/database/connection.h"

#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "core/free_memory.h"
#include "data/database/file_key.h"
#include "data/database/sqlite_exception.h"
#include "data/database/read_helper.h"
#include "data/database/readable_entry.h"
#include "data/database/stamp_order.h"

#include <QFileInfo>
#include <QThread>

#include <openssl/crypto.h>
#include <sqlite3.h>

namespace vorlek {

namespace {

bool isLowerHexKey(const QByteArray &key)
{
    if (key.size() != 64) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
    bytes.clear();
}

}  // namespace

// Lives on the worker thread and owns the sqlite3 handle there.
class ConnectionWorker : public QObject {
public:
    ConnectionWorker(QString path, QByteArray hexKey) : _path(std::move(path)), _hexKey(std::move(hexKey))
    {
    }
    ~ConnectionWorker() override
    {
        closeHandle();
        wipe(_hexKey);
    }

    void setOpenHook(Connection::OpenHook hook) { _openHook = std::move(hook); }
    void setReadHelperFrom(qint64 bytes) { _readHelperFrom = bytes; }

    void execute(const Connection::Work &work)
    {
        std::exception_ptr failure;
        try {
            ensureOpen();
        } catch (...) {
            failure = std::current_exception();
        }
        work(failure ? nullptr : _session.get(), failure);
    }

    // Closes the file for good; it is not opened again.
    void closeForGood()
    {
        _closedForGood = true;
        closeHandle();
    }

private:
    void closeHandle()
    {
        _readHelper.reset();
        _session.reset();
        if (_handle != nullptr) {
            sqlite3_close_v2(_handle);
            _handle = nullptr;
        }
    }

    void ensureOpen()
    {
        if (_closedForGood) {
            throw StateError(QStringLiteral("O banco de dados está fechado."));
        }
        if (_hookFailure) {
            std::rethrow_exception(_hookFailure);
        }
        if (_session) {
            return;
        }
        openAndSetUp();
        try {
            if (_openHook) {
                _openHook(*_session);
            }
            _session->forgetWrites();
        } catch (const SqliteException &error) {
            _hookFailure = std::make_exception_ptr(openFailure(error, _path));
            std::rethrow_exception(_hookFailure);
        } catch (...) {
            _hookFailure = std::current_exception();
            throw;
        }
    }

    void openAndSetUp()
    {
        FileKey key(_path, _hexKey);
        try {
            openKeyed(key);
        } catch (const SqliteException &error) {
            if (!key.isDerived() || error.primaryCode() != SQLITE_NOTADB) {
                throw;
            }
            // Not the default cipher: the library derives the key its own way.
            key.forgetDerived();
            openKeyed(key);
        }
        startReadHelper(key);
        wipe(_hexKey);
    }

    void openKeyed(const FileKey &key)
    {
        const QByteArray file = _path.toUtf8();
        // Only this worker thread uses the handle: SQLite need not lock it for every call.
        const int rc = sqlite3_open_v2(
            file.constData(), &_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const SqliteException error = openFailure(SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc))), _path);
            closeHandle();
            throw error;
        }
        _session = std::make_unique<SqlSession>(_handle);
        try {
            registerStampFunctions(_handle);
            registerReadableEntryFunction(_handle);
            if (_session->select(QStringLiteral("PRAGMA cipher;")).empty()) {
                throw StateError(QStringLiteral("SQLite sem suporte a criptografia (sqlite3mc ausente)."));
            }
            if (!key.apply(_handle)) {
                // SQLite's own text could echo the key; keep only the code.
                throw SqliteException(sqlite3_extended_errcode(_handle), QStringLiteral("The key could not be applied"));
            }
            _session->execute(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
            _session->execute(QStringLiteral("PRAGMA journal_mode = WAL;"));
            // 32 MiB of decrypted pages (the default is 2): a search or a period read again at
            // each keystroke finds its pages here instead of decrypting them again.
            _session->execute(QStringLiteral("PRAGMA cache_size = -32768;"));
        } catch (const SqliteException &error) {
            closeHandle();
            throw openFailure(error, _path);
        } catch (...) {
            closeHandle();
            throw;
        }
    }

    // A file this large gets a second reader for the passes over every row. It opens on its own
    // thread, beside the first jobs, keyed with the key this connection read the file with.
    void startReadHelper(const FileKey &key)
    {
        if (QFileInfo(_path).size() < _readHelperFrom) {
            return;
        }
        try {
            _readHelper = std::make_unique<ReadHelper>(_path, key.duplicate());
        } catch (...) {
            // No thread to be had: the passes read alone.
            return;
        }
        _session->setReadHelper(_readHelper.get());
    }

    QString _path;
    QByteArray _hexKey;
    Connection::OpenHook _openHook;
    qint64 _readHelperFrom = Connection::readHelperFromBytes;
    std::unique_ptr<ReadHelper> _readHelper;
    std::exception_ptr _hookFailure;
    bool _closedForGood = false;
    sqlite3 *_handle = nullptr;
    std::unique_ptr<SqlSession> _session;
};

void requireDatabaseKey(QByteArray &key)
{
    if (!isLowerHexKey(key)) {
        wipe(key);
        throw ArgumentError(QStringLiteral("A chave do banco de dados deve ter 64 caracteres hexadecimais minúsculos."));
    }
}

Connection::Connection(const QString &path, QByteArray hexKey) : _path(path)
{
    requireDatabaseKey(hexKey);
    _worker = std::make_unique<ConnectionWorker>(path, std::move(hexKey));
    _thread = new QThread();
    _thread->setObjectName(QStringLiteral("vorlek-database"));
    _worker->moveToThread(_thread);
    _thread->start();
}

Connection::~Connection()
{
    _thread->quit();
    _thread->wait();
    // The thread has ended, so the worker's handle can be closed from here.
    _worker.reset();
    delete _thread;
}

void Connection::throwConnectionGone()
{
    throw StateError(QStringLiteral("O banco de dados está fechado."));
}

void Connection::setOpenHook(OpenHook hook)
{
    _worker->setOpenHook(std::move(hook));
}

void Connection::setReadHelperFrom(qint64 bytes)
{
    _worker->setReadHelperFrom(bytes);
}

void Connection::post(Work work)
{
    if (_closed) {
        work(nullptr, std::make_exception_ptr(StateError(QStringLiteral("O banco de dados está fechado."))));
        return;
    }
    ConnectionWorker *worker = _worker.get();
    ++*_queued;
    QMetaObject::invokeMethod(worker, [worker, work = std::move(work), queued = _queued] {
        worker->execute(work);
        --*queued;
    }, Qt::QueuedConnection);
}

void Connection::postJob(std::function<void(SqlSession &)> job)
{
    post([job = std::move(job), this](SqlSession *session, std::exception_ptr openFailure) {
        if (openFailure || session == nullptr) {
            return;
        }
        try {
            job(*session);
        } catch (...) {
            // Nobody waits for it; what it committed before failing is still told.
        }
        publish(session->takeCommittedChanges());
    });
}

void Connection::publish(ChangeSet changes)
{
    if (changes.isEmpty()) {
        return;
    }
    auto shared = std::make_shared<const ChangeSet>(std::move(changes));
    QMetaObject::invokeMethod(this, [this, shared = std::move(shared)] { emit changesCommitted(shared); },
        Qt::QueuedConnection);
}

QCoro::Task<void> Connection::close()
{
    if (_closed) {
        if (_closedFile.isValid() && !_closedFile.isFinished()) {
            const QFuture<void> pending = _closedFile;
            co_await pending;
        }
        co_return;
    }
    _closed = true;
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    _closedFile = done;
    promise->start();
    ConnectionWorker *worker = _worker.get();
    QMetaObject::invokeMethod(worker, [worker, promise] {
        worker->closeForGood();
        promise->finish();
    }, Qt::QueuedConnection);
    co_await done;
    // What the closed profile's reads left free goes back to the system.
    returnFreeMemoryToSystem();
}

}  // namespace vorlek
