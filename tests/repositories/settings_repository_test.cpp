/*
 * Checks that SettingsRepository keeps one row per key, that its typed writers store the expected
 * texts, and that watch() turns stored rows into AppPreferences even when one text is damaged.
 */
#include "data/repositories/settings_repository.h"
#include "repository_fixture.h"

namespace vorlek {
namespace {

class SettingsRepositoryTest : public test::RepositoryTest {
protected:
    SettingsRepositoryTest() : repo(*db) {}
    SettingsRepository repo;
};

TEST_F(SettingsRepositoryTest, SettingAKeyTwiceKeepsOneRowWithTheLaterValue)
{
    test::run(repo.set(QStringLiteral("auto_lock_minutes"), QStringLiteral("1")));
    // Gives the second write a later instant, so updatedAt shows which write it came from.
    clock->advanceMicroseconds(1000);
    test::run(repo.set(QStringLiteral("auto_lock_minutes"), QStringLiteral("15")));
    const auto rows = all<AppSetting>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "15");
    EXPECT_EQ(rows[0].updatedAt, now());
}

TEST_F(SettingsRepositoryTest, WritersStoreTheirTexts)
{
    test::run(repo.set(settings::userName, QStringLiteral("  Ana Lima \n")));
    // Modules are stored as a JSON array in the order given.
    test::run(repo.set(settings::modules, {AppModule::budget, AppModule::bills}));
    test::run(repo.set(settings::hideValues, true));
    test::run(repo.set(settings::theme, ThemePreference::dark));
    const auto map = SettingsRepository::toMap(all<AppSetting>());
    EXPECT_EQ(map.value("user_name"), "Ana Lima");
    EXPECT_EQ(map.value("modules"), R"(["budget","bills"])");
    EXPECT_EQ(map.value("hide_values"), "true");
    EXPECT_EQ(map.value("theme"), "dark");
}

TEST_F(SettingsRepositoryTest, WatchReadsEvenABrokenModulesText)
{
    // The text lacks its closing bracket and is written by key, past the typed writer.
    test::run(repo.set(QStringLiteral("modules"), QStringLiteral("[\"cards\", 7, \"goals\"")));
    test::run(repo.set(QStringLiteral("theme"), QStringLiteral("light")));
    std::optional<AppPreferences> seen;
    firstEmission<AppSetting>([this, &seen](auto onRows) {
        return repo.watch([&seen, onRows](const AppPreferences &preferences) {
            seen = preferences;
            // firstEmission waits for a list of rows, so an empty one is passed just to end the
            // wait; the preferences travel through seen.
            onRows({});
        });
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->modules().isEmpty());
    EXPECT_EQ(seen->theme(), ThemePreference::light);
}

}  // namespace
}  // namespace vorlek
