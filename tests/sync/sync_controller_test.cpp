#include "sync_fixture.h"

#include "core/crypto/byte_text.h"
#include "data/backup/backup_container.h"

namespace vorlek::test {

namespace {

using app::SyncPhase;
using app::SyncRunReport;

// In microseconds, the unit that the clock and the timestamps take.
constexpr qint64 second = 1'000'000;

// A larger argument gives a newer change: `later(1)` is stamp 3,601,000,000 and `later(3)` is
// 3,603,000,000.
DateTime later(int seconds)
{
    return stamp(3'600'000'000LL + seconds * second);
}

// A deletion is a mark on a row that stays in place, so other computers can learn of it.
// `updatedAt` moves along with it, which makes the deletion newer than the version it replaces.
TransactionRecord deletedAt(TransactionRecord row, DateTime when)
{
    row.updatedAt = when;
    row.deletedAt = when;
    return row;
}

Account deletedAt(Account row, DateTime when)
{
    row.updatedAt = when;
    row.deletedAt = when;
    return row;
}

}  // namespace

class SyncControllerTest : public SyncFixture {};

TEST_F(SyncControllerTest, TwoComputersConvergeThroughOneCopyWithDeletionsBothWays)
{
    Computer a = computer(QStringLiteral("a.db"));
    Computer b = computer(QStringLiteral("b.db"));
    a.put(account(QStringLiteral("acc-a"), later(1)));
    run(a.database->upsert(category(QStringLiteral("cat-a"), later(1))));
    const TransactionRecord spend = transaction(QStringLiteral("tx-1"), QStringLiteral("acc-a"), QStringLiteral("cat-a"), later(1));
    a.put(spend);
    link(a, b);
    EXPECT_EQ(a.link()->syncId, b.link()->syncId);

    // B adds an account and deletes A's transaction; A learns both.
    b.put(account(QStringLiteral("acc-b"), later(2)));
    // Deleted at second 3 against the row's second 1, so the deletion is the newer version when A
    // merges.
    b.put(deletedAt(spend, later(3)));
    // B goes first so that its changes are in the copy when A reads it; the way back below runs in
    // the opposite order.
    b.sync();
    a.sync();
    // A deletes B's account; B learns it.
    a.put(deletedAt(account(QStringLiteral("acc-b"), later(2)), later(4)));
    a.sync();
    b.sync();

    // The same rows, whatever order each database keeps them in.
    EXPECT_EQ(contentHash(run(BackupService(*a.database).snapshot())), contentHash(run(BackupService(*b.database).snapshot())));
    const BackupRows rows = a.rows();
    // The deleted transaction is still present, carrying its mark.
    ASSERT_EQ(rows.transactions.size(), 1);
    EXPECT_TRUE(rows.transactions.first().deletedAt.has_value());
    EXPECT_EQ(std::count_if(rows.accounts.begin(), rows.accounts.end(), [](const Account &row) { return row.deletedAt.has_value(); }), 1);
    EXPECT_EQ(a.phase(), SyncPhase::idle);
    EXPECT_FALSE(a.link()->error.has_value());

    // Nothing changed anywhere: one metadata read, no download, no upload, the same link.
    const SyncLink before = *a.link();
    // The earlier syncs have already raised these counters, so the checks compare against their
    // values from here.
    const int reads = metadataReads(), down = downloads(), up = uploads();
    // Time moves on so that the run happens at a new moment, which by itself must not cause a
    // transfer.
    clock->advanceMicroseconds(10 * second);
    a.sync();
    EXPECT_EQ(metadataReads(), reads + 1);
    EXPECT_EQ(downloads(), down);
    EXPECT_EQ(uploads(), up);
    EXPECT_EQ(a.link()->lastHash, before.lastHash);
    EXPECT_EQ(a.link()->remoteModified, before.remoteModified);
}

TEST_F(SyncControllerTest, APasswordChangedElsewhereAsksForTheNewOne)
{
    Computer a = computer(QStringLiteral("a.db"));
    Computer b = computer(QStringLiteral("b.db"));
    link(a, b);
    // Another computer seals the copy anew with another password.
    const QString fileId = a.link()->fileId;
    const BackupData data = run(BackupService(*b.database).snapshot());
    standIn.files[fileId].content = run(encryptBackup(data, QStringLiteral("senha-2")));
    // Gives the file a new modified time. With the old one the run could take the copy for
    // unchanged and skip the download.
    standIn.touch(fileId);

    a.sync();
    EXPECT_EQ(a.phase(), SyncPhase::needsPassword);
    EXPECT_EQ(a.link()->error, QStringLiteral("A senha da sincronização foi trocada em outro aparelho. Digite a senha nova."));
    EXPECT_EQ(a.controller->lastRun().failure, SyncRunReport::Failure::passwordChanged);

    // The automatic syncs wait for the password and ask nothing of the cloud.
    const qsizetype requests = standIn.requests.size();
    a.sync();
    // An equal request count proves that the run stopped before any network call.
    EXPECT_EQ(standIn.requests.size(), requests);

    EXPECT_THROW(run(a.controller->reenterPassword(QStringLiteral("errada"))), WrongSecretException);
    // The wrong attempt above must leave the controller able to accept the right password.
    run(a.controller->reenterPassword(QStringLiteral("senha-2")));
    EXPECT_EQ(a.phase(), SyncPhase::idle);
    EXPECT_FALSE(a.link()->error.has_value());
    EXPECT_TRUE(a.link()->refreshToken.has_value());
    // The copy sealed anew has its own salt, and the link must now hold that one.
    EXPECT_EQ(a.link()->saltHex, crypto::bytesToHex(readBackupHeader(standIn.files[fileId].content).salt));
}

TEST_F(SyncControllerTest, PersistentFailuresAreWrittenOnTheLinkAndClearedBySuccess)
{
    Computer a = computer(QStringLiteral("a.db"));
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    const QString fileId = a.link()->fileId;

    // A damaged copy is no success.
    const QByteArray good = standIn.files[fileId].content;
    // Replaces the content with bytes that are no backup container; `good` keeps the intact copy
    // for the recovery below.
    standIn.files[fileId].content = "junk";
    standIn.touch(fileId);
    a.sync();
    EXPECT_EQ(a.controller->lastRun().failure, SyncRunReport::Failure::damagedCopy);
    EXPECT_TRUE(a.link()->error.has_value());
    // The failure is told by the link's error and the report, while the phase returns to idle
    // because neither a password nor a sign-in is needed.
    EXPECT_EQ(a.phase(), SyncPhase::idle);

    // An unusable answer from Drive is Drive's failure, not this computer's.
    standIn.driveBody = GoogleStandIn::Body{"<html><body>Entre na rede Wi-Fi</body></html>", "text/html"};
    a.sync();
    // The message carries the HTTP status as received, which is 200 because only the body was
    // unusable.
    EXPECT_EQ(a.link()->error, QStringLiteral("O Google Drive respondeu com erro 200. Tente de novo mais tarde."));
    EXPECT_EQ(a.phase(), SyncPhase::idle);
    // Later steps need normal Drive answers again.
    standIn.driveBody.reset();

    standIn.files[fileId].content = good;
    // The intact content returns with a new modified time, so the next run sees a change and reads
    // it.
    standIn.touch(fileId);
    a.sync();
    EXPECT_EQ(a.controller->lastRun().outcome, SyncRunReport::Outcome::succeeded);
    EXPECT_FALSE(a.link()->error.has_value());

    // The copy deleted in the cloud.
    standIn.files.clear();
    a.sync();
    EXPECT_EQ(a.link()->error, QStringLiteral("A cópia na nuvem foi apagada. Desligue e ligue a sincronização de novo."));
    EXPECT_EQ(a.phase(), SyncPhase::idle);
    EXPECT_EQ(a.controller->lastRun().failure, SyncRunReport::Failure::cloudMissing);
}

TEST_F(SyncControllerTest, RefusedAccessAsksForSignInAndARefreshTokenRenewsItSilently)
{
    // Both kinds of refusal must end in the same state; each round uses its own database file so
    // that it starts unlinked.
    for (const bool insufficient : {false, true}) {
        SCOPED_TRACE(insufficient ? "403 insufficient" : "401");
        Computer a = computer(insufficient ? QStringLiteral("b.db") : QStringLiteral("a.db"));
        run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
        a.sync();
        ASSERT_EQ(a.controller->lastRun().outcome, SyncRunReport::Outcome::succeeded);

        standIn.insufficientScope = insufficient;
        standIn.expireAccessTokens();
        a.sync();
        EXPECT_EQ(a.phase(), SyncPhase::needsSignIn);
        // A needed sign-in is shown by the phase and is not written as an error on the link.
        EXPECT_FALSE(a.link()->error.has_value());

        // The held tokens were dropped: the next automatic sync renews with the link's token.
        standIn.insufficientScope = false;
        a.put(account(QStringLiteral("acc"), later(5)));
        a.sync();
        EXPECT_EQ(a.phase(), SyncPhase::idle);
        EXPECT_EQ(a.controller->lastRun().outcome, SyncRunReport::Outcome::succeeded);
    }
}

TEST_F(SyncControllerTest, TokensOfOneAccountNeverServeAnotherProfilesLink)
{
    // Two profiles on one computer, linked to two accounts, served by one controller.
    std::shared_ptr<AppDatabase> first = openDatabase(QStringLiteral("ana.db"));
    std::shared_ptr<AppDatabase> secondDb = openDatabase(QStringLiteral("bia.db"));
    // The controller captures this variable by reference, so assigning to it switches the profile
    // under the same controller.
    std::shared_ptr<AppDatabase> open = first;
    app::SyncController controller(services([&open] { return open; }));
    run(controller.createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("s")));
    open = secondDb;
    // From here the controller has last handled Bia's tokens, so the switch back to Ana's profile
    // is a change of account as well.
    run(controller.createCloud(tokensFor(QStringLiteral("bia@example.com")), QStringLiteral("s")));

    open = first;
    run(controller.syncNow());  // renews ana's access, which now carries ana's address
    open = secondDb;
    // Ana's access was the last one used; serving Bia's link with it would mix the accounts.
    run(controller.syncNow());
    EXPECT_EQ(controller.lastRun().outcome, SyncRunReport::Outcome::succeeded);
    EXPECT_FALSE(run(SyncLinkRepository(*secondDb).read())->error.has_value());
    EXPECT_EQ(run(SyncLinkRepository(*first).read())->email, QStringLiteral("ana@example.com"));
}

TEST_F(SyncControllerTest, AnInteractiveSignInToAnotherAccountIsRefused)
{
    Computer a = computer(QStringLiteral("a.db"));
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    standIn.revoked.clear();
    // The stored refresh token stops working, so only a sign-in can help.
    SyncLink stale = *a.link();
    stale.refreshToken = QStringLiteral("revoked");
    // Saved straight to the database, so the controller finds the unusable token when it reads the
    // link.
    run(SyncLinkRepository(*a.database).save(stale));
    standIn.signInEmail = QStringLiteral("bia@example.com");

    a.sync(true);
    EXPECT_EQ(a.link()->error, QStringLiteral("Você entrou com outra conta do Google. Entre com ana@example.com, a conta desta sincronização."));
    EXPECT_NE(a.controller->lastRun().outcome, SyncRunReport::Outcome::succeeded);

    standIn.signInEmail = QStringLiteral("ana@example.com");
    // The refused attempt must not have rebound the link: the right account succeeds and clears
    // the error.
    a.sync(true);
    EXPECT_EQ(a.controller->lastRun().outcome, SyncRunReport::Outcome::succeeded);
    EXPECT_FALSE(a.link()->error.has_value());
}

TEST_F(SyncControllerTest, TheClockNoticeStartsAtFiveMinutes)
{
    Computer a = computer(QStringLiteral("a.db"));
    const DateTime now = clock->nowUtc();
    EXPECT_FALSE(a.controller->clockNoticeFor(std::nullopt));
    // One second short of the 300-second limit, so no notice.
    EXPECT_FALSE(a.controller->clockNoticeFor(now.addMicroseconds(-299 * second)));
    // 359 seconds is 5 minutes 59 seconds and is reported as 5, so minutes are rounded down. This
    // time lies ahead of the clock, while the limits below test one behind it.
    EXPECT_EQ(a.controller->clockNoticeFor(now.addMicroseconds(359 * second)),
        QStringLiteral("O relógio deste aparelho está 5 minutos diferente da hora certa. Acerte a data e a hora para "
                       "a sincronização decidir bem qual alteração é a mais nova."));

    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    standIn.serverTime = now.addMicroseconds(-300 * second).toQDateTime();
    a.sync();
    ASSERT_TRUE(a.controller->activity().notice.has_value());
    EXPECT_TRUE(a.controller->activity().notice->contains(QStringLiteral("5 minutos")));
    standIn.serverTime = now.addMicroseconds(-299 * second).toQDateTime();
    a.sync();
    // The notice follows the latest answer and goes away once the difference falls below the
    // limit.
    EXPECT_FALSE(a.controller->activity().notice.has_value());
}

TEST_F(SyncControllerTest, CallsDuringARunLeaveExactlyOneRerunAndAQuietPeriodFollows)
{
    Computer a = computer(QStringLiteral("a.db"));
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    const int before = metadataReads();
    // Started but not awaited, so the calls in the loop arrive while this run is under way.
    QCoro::Task<void> first = a.controller->syncNow();
    for (int i = 0; i < 10; ++i) {
        run(a.controller->syncNow());
    }
    run(std::move(first));
    // Two reads are expected for eleven calls: one for the first run and one for the single rerun
    // that the other ten share.
    EXPECT_TRUE(QTest::qWaitFor([&] { return metadataReads() == before + 2; }));
    // Waiting for two reads cannot rule out a third, so this leaves time for one to show up.
    QTest::qWait(200);
    EXPECT_EQ(metadataReads(), before + 2);

    // Quiet for 3 s after the end of a sync, by the controller's clock.
    clock->advanceMicroseconds(2'999'000);
    EXPECT_TRUE(a.controller->inQuietPeriod());
    clock->advanceMicroseconds(1'000);
    EXPECT_FALSE(a.controller->inQuietPeriod());
}

TEST_F(SyncControllerTest, DisconnectRevokesOnlyAStoredRefreshToken)
{
    Computer a = computer(QStringLiteral("a.db"));
    GoogleTokens tokens = tokensFor(QStringLiteral("ana@example.com"));
    // Without a refresh token the link stores none, so disconnecting has nothing to revoke.
    tokens.refreshToken.reset();
    run(a.controller->createCloud(tokens, QStringLiteral("senha-1")));
    run(a.controller->disconnect());
    EXPECT_FALSE(a.link().has_value());
    QTest::qWait(100);
    EXPECT_TRUE(standIn.revoked.isEmpty());

    // Disconnecting keeps the cloud copy; deleting removes it, then disconnects.
    EXPECT_EQ(standIn.files.size(), 1);
    run(a.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    // Copied before the deletion, because the link and its token are gone from the database
    // afterwards.
    const SyncLink linked = *a.link();
    run(a.controller->deleteCloud());
    EXPECT_FALSE(a.link().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.revoked == QStringList{*linked.refreshToken}; }));
    EXPECT_FALSE(standIn.files.contains(linked.fileId));
    // The first copy was left by the disconnect and a second was created: two, minus the deleted
    // one, leaves 1.
    EXPECT_EQ(standIn.files.size(), 1);
}

}  // namespace vorlek::test
