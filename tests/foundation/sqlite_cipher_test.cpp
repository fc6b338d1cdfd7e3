#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <string>

namespace {

struct Db {
    sqlite3 *handle = nullptr;
    explicit Db(const QString &path)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    }
    ~Db() { sqlite3_close(handle); }
    int exec(const char *sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    // Keeps three outcomes apart: "<no row>" when the statement fails or yields nothing, an empty
    // string for NULL, and otherwise the text of the first column.
    std::string firstText(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        std::string result = "<no row>";
        if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = sqlite3_column_text(statement, 0);
            // Copied into the string here because finalizing the statement frees SQLite's own
            // text.
            result = text ? reinterpret_cast<const char *>(text) : "";
        }
        sqlite3_finalize(statement);
        return result;
    }
};

constexpr char keyA[] = "PRAGMA hexkey='00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff';";
constexpr char keyB[] = "PRAGMA hexkey='ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100';";

}  // namespace

TEST(SqliteCipher, BuildOffersTheCipherPragma)
{
    vorlek::test::TempFolder folder;
    Db db(folder.file("probe.db"));
    EXPECT_NE(db.firstText("PRAGMA cipher;"), "<no row>");
}

TEST(SqliteCipher, KeyedFileIsUnreadableWithAnotherKeyAndHasNoPlainHeader)
{
    vorlek::test::TempFolder folder;
    const QString path = folder.file("secret.db");
    {
        Db db(path);
        ASSERT_EQ(db.exec(keyA), SQLITE_OK);
        ASSERT_EQ(db.exec("CREATE TABLE t(x TEXT); INSERT INTO t VALUES('segredo');"), SQLITE_OK);
    }
    {
        Db db(path);
        ASSERT_EQ(db.exec(keyA), SQLITE_OK);
        EXPECT_EQ(db.firstText("SELECT x FROM t;"), "segredo");
    }
    {
        Db db(path);
        // Setting a wrong key succeeds, since nothing is compared at that point; the first read of
        // the file is what fails.
        ASSERT_EQ(db.exec(keyB), SQLITE_OK);
        EXPECT_NE(db.exec("SELECT count(*) FROM sqlite_master;"), SQLITE_OK);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_EQ(bytes.indexOf("segredo"), -1);
}
