#include "database_fixture.h"

#include "data/database/sqlite_exception.h"

#include <QSignalSpy>

namespace vorlek::test {
namespace {

using Watches = DatabaseTest;

AccountsCompanion account(const QString &id)
{
    return AccountsCompanion::insert(id, sampleTime(), sampleTime(), QStringLiteral("Conta"), AccountType::cash, 1,
        QStringLiteral("cash"));
}

// Lets queued notices and the watch's re-run arrive.
void settle(AppDatabase &db)
{
    run(db.customSelect(QStringLiteral("SELECT 1")));
    QCoreApplication::processEvents();
    run(db.customSelect(QStringLiteral("SELECT 1")));
    QCoreApplication::processEvents();
}

TEST_F(Watches, EmitAtOnceAndAfterEachCommittedWriteToTheirTable)
{
    std::vector<std::size_t> sizes;
    auto watch = db().watch<Account>(Query{}, [&](const std::vector<Account> &rows) { sizes.push_back(rows.size()); });
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0}));

    run(db().insert(account(QStringLiteral("a1"))));
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1}));

    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), sampleTime())));
    EXPECT_THROW(run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a2")));
        tx.insert(account(QStringLiteral("a2")));
    })),
        SqliteException);
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1}));

    run(db().deleteWhere<Account>());
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1, 0}));

    watch.stop();
    run(db().insert(account(QStringLiteral("a3"))));
    settle(db());
    EXPECT_EQ(sizes.size(), 3u);
}

TEST_F(Watches, NoticesNameExactlyTheCommittedTables)
{
    insertAccount(QStringLiteral("a0"));
    settle(db());
    QSignalSpy spy(&db(), &AppDatabase::tablesUpdated);
    const auto next = [&] {
        settle(db());
        QSet<QString> tables;
        for (const auto &arguments : spy) {
            tables.unite(arguments.at(0).value<QSet<QString>>());
        }
        spy.clear();
        return tables;
    };
    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), sampleTime())));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("app_settings")}));

    run(db().customStatement(QStringLiteral("DELETE FROM categories")));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("categories")}));

    run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a1")));
        tx.update(AppSettingsCompanion{.value = QStringLiteral("w")}, Query{});
    }));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("accounts"), QStringLiteral("app_settings")}));

    run(db().update(AccountsCompanion{.name = QStringLiteral("x")}, Query{.where = QStringLiteral("id = 'none'")}));
    run(db().select<Account>());
    EXPECT_EQ(next(), QSet<QString>());
}

}  // namespace
}  // namespace vorlek::test
