#include "sync_fixture.h"

namespace vorlek::test {

namespace {

// A store whose file another computer rewrites between every pair of metadata reads.
class BusyCloud final : public CloudStore {
public:
    BusyCloud(std::shared_ptr<CloudStore> inner, GoogleStandIn &standIn) : _inner(std::move(inner)), _standIn(standIn) {}

    QCoro::Task<QList<CloudFile>> list() override { return _inner->list(); }
    QCoro::Task<std::optional<CloudFile>> get(QString fileId) override
    {
        // Touches the file on even reads, before the inner read. Reads 1 and 2 therefore see
        // different states, as do 3 and 4, while no touch falls between 2 and 3. The touch also
        // has to precede the return because the id is moved away there.
        if (++_reads % 2 == 0) {
            _standIn.touch(fileId);
        }
        return _inner->get(std::move(fileId));
    }
    QCoro::Task<QByteArray> download(QString fileId) override { return _inner->download(std::move(fileId)); }
    QCoro::Task<CloudFile> create(QByteArray content, QString name, QString syncId) override
    {
        return _inner->create(std::move(content), std::move(name), std::move(syncId));
    }
    QCoro::Task<CloudFile> update(QString fileId, QByteArray content, QString name) override
    {
        return _inner->update(std::move(fileId), std::move(content), std::move(name));
    }
    QCoro::Task<void> remove(QString fileId) override { return _inner->remove(std::move(fileId)); }
    std::optional<DateTime> serverDate() const override { return _inner->serverDate(); }

private:
    std::shared_ptr<CloudStore> _inner;
    GoogleStandIn &_standIn;
    int _reads = 0;
};

}  // namespace

class SyncEngineTest : public SyncFixture {};

TEST_F(SyncEngineTest, TheHashIgnoresRowOrderExportTimeAndProfileName)
{
    BackupRows rows;
    rows.accounts = {account(QStringLiteral("b")), account(QStringLiteral("a"))};
    rows.settings = {AppSetting{QStringLiteral("user_name"), QStringLiteral("Ana"), stamp()},
        AppSetting{QStringLiteral("theme"), QStringLiteral("dark"), stamp()}};
    BackupRows reordered = rows;
    std::reverse(reordered.accounts.begin(), reordered.accounts.end());
    std::reverse(reordered.settings.begin(), reordered.settings.end());
    const BackupData one(5, stamp(), QStringLiteral("Ana"), rows);
    // Differs from the first backup in export time, profile name and row order at once. The
    // user_name setting keeps its value in both, so equal hashes show that none of the three
    // differences counts.
    const BackupData other(5, stamp(99), QStringLiteral("Bia"), reordered);
    EXPECT_EQ(contentHash(one), contentHash(other));
    EXPECT_EQ(contentHash(one).size(), 64);

    // The opposite check: a hash that ignored too much would miss this single renamed account.
    rows.accounts.first().name = QStringLiteral("outra");
    EXPECT_NE(contentHash(BackupData(5, stamp(), QStringLiteral("Ana"), rows)), contentHash(one));
}

TEST_F(SyncEngineTest, ACopyThatKeepsChangingEndsAfterFourPasses)
{
    Computer a = computer(QStringLiteral("a.db"));
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    // Leaves a local change that the cloud lacks, so zero uploads at the end mean the engine held
    // back, not that it had nothing to send.
    a.put(account(QStringLiteral("local"), stamp(5'000'000'000LL)));
    const QString token = standIn.grantAccess(QStringLiteral("ana@example.com"));
    auto drive = std::make_shared<DriveAppDataStore>(standIn.config().driveBase, network,
        [token]() -> QCoro::Task<QString> { co_return token; });
    SyncEngine engine(*a.database, std::make_shared<BusyCloud>(drive, standIn));
    try {
        run(engine.sync(*a.link()));
        // FAIL returns from the test instead of throwing, so the catch below can't take it for the
        // engine's error.
        FAIL() << "no error";
    } catch (const CloudException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Muitas alterações ao mesmo tempo em outros aparelhos. Tente de novo em instantes."));
    }
    EXPECT_EQ(uploads(), 0);
}

TEST_F(SyncEngineTest, ACopyWithAnotherSaltIsRefusedBeforeDecryption)
{
    Computer a = computer(QStringLiteral("a.db"));
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    // A local copy: the edits reach the engine through its argument, and the link stored in the
    // database stays as it was.
    SyncLink link = *a.link();
    // Same key, another salt in the link: the engine must not even try the key.
    link.saltHex = QString(32, QLatin1Char('0'));
    // An empty time matches no copy, so the link no longer claims to have seen the one in the
    // cloud.
    link.remoteModified.clear();
    const QString token = standIn.grantAccess(QStringLiteral("ana@example.com"));
    SyncEngine engine(*a.database, std::make_shared<DriveAppDataStore>(standIn.config().driveBase, network,
        [token]() -> QCoro::Task<QString> { co_return token; }));
    EXPECT_THROW(run(engine.sync(link)), SyncPasswordChanged);
}

}  // namespace vorlek::test
