#include "database_fixture.h"


namespace vorlek::test {
namespace {

// A full read ordered by columns and ending in rowid is sorted in memory; it must give exactly
// SQLite's own order: NULLs first (last when descending), texts by their UTF-8 bytes (a prefix before its longer text,
// accents and characters beyond U+FFFF after ASCII), numbers, stamps by their instant
// whatever their precision or offset, and ties by rowid.
class ReadOrder : public DatabaseTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        insertAccount(QStringLiteral("a1"));
        struct Line {
            const char *date;
            const char *created;
            qint64 cents;
            const char *notes;
            const char *dueDate;  // nullptr for NULL
        };
        const std::vector<Line> rows = {
            {"2025-03-02", "2025-03-01T14:05:09.120Z", 5, "ab", "2025-03-02"},
            {"2025-03-02", "2025-03-01T14:05:09.120457Z", 7, "a", nullptr},
            {"2025-03-01", "2025-03-01T11:05:09.5 -03:00", 1, "", "2025-03-01"},
            {"2025-03-10", "2025-03-01T14:05:09Z", 5, "\xC3\x81gua", nullptr},
            {"2025-03-02", "2025-03-01T14:05:09.120Z", 5, "\xF0\x9F\x98\x80", "2025-03-02"},
            {"2025-03-02", "2025-03-01T14:05:09.120Z", 5, "\xEF\xBC\xA1", "2025-03-10"},
            {"2024-12-31", "2025-03-01T14:05:09.1Z", 9'000'000'000, "", nullptr},
            {"2025-03-01", "2025-02-28T23:59:59.999999Z", 300, "Z", "2025-03-01"},
            {"2025-03-02", "2025-03-01T14:05:09.120Z", 5, "ab", "2025-03-02"},
        };
        RawFile file(path());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Line &row = rows[i];
            const std::string dueDate = row.dueDate ? "'" + std::string(row.dueDate) + "'" : "NULL";
            file.exec("INSERT INTO transactions (id, created_at, updated_at, type, amount_cents, date, account_id, status, notes, due_date)"
                      " VALUES ('t" + std::to_string(i) + "', '" + row.created + "', '2025-03-01T00:00:00Z', 'expense', "
                + std::to_string(row.cents) + ", '" + row.date + "', 'a1', 'paid', '" + row.notes + "', " + dueDate + ")");
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Orders, ReadOrder,
    ::testing::Values("date DESC, stamp_micros(created_at) DESC, rowid", "due_date, notes ASC, amount_cents DESC, rowid",
        "due_date DESC, notes DESC, date, rowid", "stamp_micros(created_at), rowid ASC", "amount_cents, rowid", "rowid"));

TEST_P(ReadOrder, EqualsSqliteOrder)
{
    const QString order = QString::fromLatin1(GetParam());
    const QString filter = QStringLiteral("deleted_at IS NULL");
    QStringList expected;
    for (const Row &row : run(db().customSelect(
             QStringLiteral("SELECT id FROM transactions WHERE %1 ORDER BY %2").arg(filter, order)))) {
        expected.append(std::get<QString>(row.at(0)));
    }
    QStringList read;
    for (const TransactionRecord &record : run(db().select<TransactionRecord>(Query{.where = filter, .orderBy = order}))) {
        read.append(record.id);
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(expected.size(), 9);
}

}  // namespace
}  // namespace vorlek::test
