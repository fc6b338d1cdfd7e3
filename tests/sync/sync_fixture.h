#pragma once

#include "backup/backup_fixtures.h"
#include "sync_test_support.h"

#include "app/sync/sync_controller.h"
#include "data/backup/backup_service.h"
#include "data/database/profile_file.h"
#include "data/sync/drive_app_data_store.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorlek::test {

// One computer: its own profile database and its own sync controller, both talking to the
// shared stand-in for Google.
struct Computer {
    // Declared before the controller so that it is released after it.
    std::shared_ptr<AppDatabase> database;
    std::unique_ptr<app::SyncController> controller;

    // Reads the database on each call, so it shows what is stored now, and is empty while there is
    // no link.
    std::optional<SyncLink> link() { return run(SyncLinkRepository(*database).read()); }
    BackupRows rows() { return run(BackupService(*database).snapshot()).rows(); }
    void put(const Account &row) { run(database->upsert(row)); }
    void put(const TransactionRecord &row) { run(database->upsert(row)); }
    void sync(bool interactive = false) { run(controller->syncNow(interactive)); }
    app::SyncPhase phase() const { return controller->activity().phase; }
};

class SyncFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Also reaches the databases of Computers that were locals of the test and are already
        // gone, since _opened still holds a share of each.
        for (const auto &database : _opened) {
            run(database->close());
        }
    }

    std::shared_ptr<AppDatabase> openDatabase(const QString &name)
    {
        // The name picks the file in the temporary folder, so two computers in one test need
        // different names. The key is the same for each of them.
        std::shared_ptr<AppDatabase> database =
            run(openProfileDatabase(folder.file(name), QByteArray(64, 'a'), clock));
        _opened.push_back(database);
        return database;
    }

    app::SyncControllerServices services(std::function<std::shared_ptr<AppDatabase>()> database)
    {
        app::SyncControllerServices result;
        result.database = std::move(database);
        result.auth = createGoogleAuth(standInAuth(standIn, network, clock, followingBrowser(network)));
        const QUrl drive = standIn.config().driveBase;
        // Holds its own copies of the address and the network pointer, so making a store doesn't
        // go through the fixture. The initialiser form is needed because a member can't be
        // captured by its bare name.
        result.storeFactory = [drive, network = network](AccessTokenGetter token) {
            return std::shared_ptr<CloudStore>(std::make_shared<DriveAppDataStore>(drive, network, std::move(token)));
        };
        // Runs the sign-in action at once, with nothing paused around it.
        result.pauseWhile = [](std::function<QCoro::Task<GoogleTokens>()> action) { return action(); };
        result.clock = clock;
        return result;
    }

    Computer computer(const QString &name)
    {
        Computer made;
        made.database = openDatabase(name);
        // The controller's lambda keeps this copy of the pointer; a reference to the local
        // Computer would dangle after the return.
        const std::shared_ptr<AppDatabase> database = made.database;
        made.controller = std::make_unique<app::SyncController>(services([database] { return database; }));
        return made;
    }

    // Tokens as a finished sign-in would give them, with a working refresh token.
    GoogleTokens tokensFor(const QString &email)
    {
        // Expires 3600 seconds after the fixed clock's time, so a test has to advance the clock by
        // an hour to see it run out.
        return GoogleTokens{standIn.grantAccess(email), clock->nowLocal().addMicroseconds(3600LL * 1'000'000),
            standIn.grantRefresh(email), email};
    }

    // Makes `first` the owner of a new cloud copy and joins `second` to it by merging.
    void link(Computer &first, Computer &second, const QString &email = QStringLiteral("ana@example.com"))
    {
        run(first.controller->createCloud(tokensFor(email), QStringLiteral("senha-1")));
        const GoogleTokens tokens = tokensFor(email);
        const QList<CloudFile> files = run(second.controller->listCloud(tokens));
        // Holds only if the account had no copy before. A failed ASSERT leaves just this helper,
        // and the calling test carries on.
        ASSERT_EQ(files.size(), 1);
        run(second.controller->attach(run(second.controller->openCloud(tokens, files.first(), QStringLiteral("senha-1"))), false));
    }

    int metadataReads() const
    {
        // Requires an id after files/ and fields= right after the question mark. A path such as
        // files/f1?fields=id counts, while files/f1?alt=media and a listing without an id do not.
        return static_cast<int>(standIn.requests.filter(QRegularExpression(QStringLiteral("^GET /drive/v3/files/[^?]+\\?fields="))).size());
    }
    int downloads() const { return static_cast<int>(standIn.requests.filter(QStringLiteral("alt=media")).size()); }
    int uploads() const { return static_cast<int>(standIn.requests.filter(QStringLiteral("PATCH ")).size()); }

    // Declared first so that it is destroyed last, after the database pointers below are released.
    TempFolder folder;
    GoogleStandIn standIn;
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(stamp(3'600'000'000LL));

private:
    std::vector<std::shared_ptr<AppDatabase>> _opened;
};

}  // namespace vorlek::test
