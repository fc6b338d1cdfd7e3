#include "data/database/profile_file.h"

#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "data/database/sqlite_exception.h"

#include <QFileInfo>

#include <openssl/crypto.h>
#include <sqlite3.h>

namespace vorlek {

namespace {

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
    bytes.clear();
}

class HandleGuard {
public:
    HandleGuard() = default;
    ~HandleGuard() { sqlite3_close_v2(handle); }
    HandleGuard(const HandleGuard &) = delete;
    HandleGuard &operator=(const HandleGuard &) = delete;
    sqlite3 *handle = nullptr;
};

[[noreturn]] void throwFrom(sqlite3 *handle, const QString &path)
{
    throw openFailure(SqliteException(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))), path);
}

}  // namespace

QCoro::Task<std::unique_ptr<AppDatabase>> openProfileDatabase(
    QString path, QByteArray hexKey, std::shared_ptr<const Clock> clock)
{
    auto database = std::make_unique<AppDatabase>(std::make_unique<Connection>(path, std::move(hexKey)), clock);
    std::exception_ptr failure;
    try {
        co_await database->customSelect(QStringLiteral("SELECT 1"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await database->close();
        std::rethrow_exception(failure);
    }
    co_return database;
}

std::optional<int> readStoredSchemaVersion(const QString &path, QByteArray hexKey)
{
    requireDatabaseKey(hexKey);
    if (!QFileInfo::exists(path)) {
        wipe(hexKey);
        return std::nullopt;
    }
    HandleGuard guard;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &guard.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        wipe(hexKey);
        throwFrom(guard.handle, path);
    }
    const crypto::SecretBytes pragma = crypto::hexKeyPragma(hexKey);
    const int keyed = sqlite3_exec(guard.handle, pragma.bytes().constData(), nullptr, nullptr, nullptr);
    wipe(hexKey);
    if (keyed != SQLITE_OK) {
        throw SqliteException(sqlite3_extended_errcode(guard.handle), QStringLiteral("The key could not be applied"));
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(guard.handle, "PRAGMA user_version;", -1, &statement, nullptr) != SQLITE_OK) {
        throwFrom(guard.handle, path);
    }
    const int rc = sqlite3_step(statement);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        throwFrom(guard.handle, path);
    }
    if (sqlite3_exec(guard.handle, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throwFrom(guard.handle, path);
    }
    return version;
}

}  // namespace vorlek
