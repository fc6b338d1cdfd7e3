/*
 * Checks when the automatic scheduler asks for a sync: after start, at each period, after data
 * changes and when the main window hides. The target only counts calls, and hand-driven countdowns
 * replace real timers, so nothing here waits for time to pass. `scheduler()` must run before the
 * countdown accessors, which find each countdown by its order of creation.
 */
#include "sync_test_support.h"

#include "app/sync/sync_auto_scheduler.h"
#include "data/database/profile_file.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vorlek::test {

namespace {

using namespace std::chrono_literals;

class SyncAutoTest : public ::testing::Test {
protected:
    void TearDown() override { run(database->close()); }

    std::unique_ptr<app::SyncAutoScheduler> scheduler()
    {
        return std::make_unique<app::SyncAutoScheduler>(
            app::SyncAutoTarget{[this] { ++syncs; }, [this] { return quiet; }}, *database, countdowns.factory());
    }
    ManualCountdown &first() { return *countdowns.made.at(0); }
    ManualCountdown &periodic() { return *countdowns.made.at(1); }
    ManualCountdown &debounce() { return *countdowns.made.at(2); }

    TempFolder folder;
    std::unique_ptr<AppDatabase> database = run(openProfileDatabase(folder.file(QStringLiteral("p.db")), QByteArray(64, 'a')));
    ManualCountdowns countdowns;
    int syncs = 0;
    // Read through the target on each query, so a test can change it after the scheduler is built.
    bool quiet = false;
};

}  // namespace

TEST_F(SyncAutoTest, SyncsSoonAfterStartAndThenEveryPeriod)
{
    const auto timers = scheduler();
    EXPECT_EQ(first().lastLength(), 3s);
    EXPECT_EQ(periodic().lastLength(), 300s);
    first().expire();
    EXPECT_EQ(syncs, 1);
    periodic().expire();
    periodic().expire();
    EXPECT_EQ(syncs, 3);
    // The periodic countdown starts again after each expiry.
    EXPECT_TRUE(periodic().isActive());
}

TEST_F(SyncAutoTest, DataChangesDebounceOutsideTheQuietPeriodAndIgnoreSettings)
{
    const auto timers = scheduler();
    emit database->tablesUpdated({QStringLiteral("app_settings")});
    EXPECT_FALSE(debounce().isActive());

    quiet = true;
    emit database->tablesUpdated({QStringLiteral("transactions")});
    // A change during the quiet period is dropped, not postponed: no countdown starts.
    EXPECT_FALSE(debounce().isActive());

    quiet = false;
    // One table besides the settings is enough to make the change count.
    emit database->tablesUpdated({QStringLiteral("transactions"), QStringLiteral("app_settings")});
    emit database->tablesUpdated({QStringLiteral("accounts")});
    EXPECT_TRUE(debounce().isActive());
    EXPECT_EQ(debounce().lastLength(), 20s);
    // Restarted by the second change: the sync comes 20 s after the last one.
    EXPECT_EQ(debounce().starts(), 2);
    debounce().expire();
    EXPECT_EQ(syncs, 1);
}

TEST_F(SyncAutoTest, HidingTheMainWindowSyncsOnce)
{
    const auto timers = scheduler();
    app::WindowHiddenHook hook;
    QObject::connect(&hook, &app::WindowHiddenHook::windowHidden, timers.get(), &app::SyncAutoScheduler::onWindowHidden);
    QWidget window;
    window.show();
    // A popup is a top-level window too, so hiding it must not be taken for hiding the main
    // window.
    QWidget popup(&window, Qt::Popup);
    popup.show();
    popup.hide();
    EXPECT_EQ(syncs, 0);
    window.hide();
    EXPECT_EQ(syncs, 1);
}

}  // namespace vorlek::test
