/*
 * Gives each backup service test a fresh profile database and a way to compare its content before
 * and after an operation. SetUp opens the database and builds the service on it, and stored()
 * reads the state back as a value that compares with ==. TearDown releases them in the opposite
 * order.
 */
#pragma once

#include "backup_fixtures.h"

#include "core/clock.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vorlek::test {

// Everything a database holds that an import may touch, device-only settings included.
struct StoredState {
    BackupRows rows;
    std::vector<AppSetting> allSettings;
    friend bool operator==(const StoredState &, const StoredState &) = default;
};

// A real encrypted profile database in a temporary folder, with a clock that stands still.
class BackupServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = openDatabase(QStringLiteral("profile.db"));
        service = std::make_unique<BackupService>(*database);
    }

    void TearDown() override
    {
        // The service was built on the database, so it goes before the database closes.
        service.reset();
        if (database) {
            run(database->close());
        }
    }

    std::unique_ptr<AppDatabase> openDatabase(const QString &name)
    {
        return run(openProfileDatabase(folder.file(name), QByteArray(64, 'a'), clock));
    }

    StoredState stored()
    {
        // The snapshot leaves out device-only settings, so the settings table is read directly as
        // well.
        BackupRows rows = run(service->snapshot()).rows();
        return StoredState{std::move(rows), run(database->select<AppSetting>())};
    }

    void put(const AppSetting &row) { run(database->upsert(row)); }

    TempFolder folder;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(stamp(3'600'000'000LL));
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<BackupService> service;
};

}  // namespace vorlek::test
