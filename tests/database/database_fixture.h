#pragma once

#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace vorlek::test {

inline const QByteArray testKey = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
inline const QByteArray otherKey = QByteArrayLiteral("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");

// 2025-03-01T14:05:09.120Z
inline DateTime sampleTime(qint64 extraMicros = 0)
{
    return DateTime::fromMicrosecondsSinceEpoch(1740837909120000LL + extraMicros, true);
}

// A keyed file opened directly with SQLite, for fixtures and for looking behind the typed layer.
class RawFile {
public:
    explicit RawFile(const QString &path, const QByteArray &key = testKey)
    {
        sqlite3_open(path.toUtf8().constData(), &_handle);
        exec("PRAGMA hexkey = '" + key.toStdString() + "';");
    }
    ~RawFile() { sqlite3_close(_handle); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    int exec(const std::string &sql)
    {
        const int rc = sqlite3_exec(_handle, sql.c_str(), nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(_handle);
        return rc;
    }
    void execAll(const QStringList &statements)
    {
        for (const QString &sql : statements) {
            exec(sql.toStdString());
        }
    }
    // The first column of the first row as text ("<none>" without a row, "NULL" for null).
    std::string text(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        std::string result = "<none>";
        if (sqlite3_prepare_v2(_handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            const auto *value = sqlite3_column_text(statement, 0);
            result = value ? reinterpret_cast<const char *>(value) : "NULL";
        }
        sqlite3_finalize(statement);
        return result;
    }
    long long number(const std::string &sql) { return std::stoll(text(sql)); }

private:
    sqlite3 *_handle = nullptr;
};

// A profile file in a fresh folder, opened through the database layer with a fixed clock.
class DatabaseTest : public ::testing::Test {
protected:
    QString path() const { return _folder.file(QStringLiteral("profile_test.db")); }

    std::unique_ptr<AppDatabase> open(const QByteArray &key = testKey)
    {
        return run(openProfileDatabase(path(), key, _clock));
    }
    AppDatabase &db()
    {
        if (!_db) {
            _db = open();
        }
        return *_db;
    }
    void closeDb()
    {
        if (_db) {
            run(_db->close());
            _db.reset();
        }
    }
    void TearDown() override { closeDb(); }

    // An account and a category that other rows can name.
    void insertAccount(const QString &id)
    {
        run(db().insert(AccountsCompanion::insert(id, sampleTime(), sampleTime(), QStringLiteral("Conta"),
            AccountType::checking, 0xFF1E88E5, QStringLiteral("bank"))));
    }

    TempFolder _folder;
    std::shared_ptr<FixedClock> _clock = std::make_shared<FixedClock>(sampleTime());
    std::unique_ptr<AppDatabase> _db;
};

}  // namespace vorlek::test
