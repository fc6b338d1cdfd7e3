/*
 * Checks how the Windows theme reader turns one registry value into a light or dark scheme. The
 * fixture redirects HKEY_CURRENT_USER to an empty scratch key, the tests write the value there,
 * and RegistrySystemTheme reads it through the same predefined key. Each test calls refresh()
 * before it looks at colorScheme(); the change test then relies on the signal alone, without a
 * second refresh().
 */
#include "platform/windows/system_theme_registry.h"
#include "support/coro.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

using namespace vorlek;
using platform::ColorScheme;

namespace {

constexpr wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// HKEY_CURRENT_USER of this process points at a scratch key while a test runs, so that the
// user's own theme is neither read nor changed.
class ScratchCurrentUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        _path = L"Software\\VorlekTests\\" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdWString();
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, _path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &_scratch, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, _scratch), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        // Passing nullptr ends the redirection. It goes first because _path is relative to the
        // real HKEY_CURRENT_USER; with the override still on, the delete would look for it inside
        // the scratch key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (_scratch != nullptr) {
            RegCloseKey(_scratch);
            RegDeleteTreeW(HKEY_CURRENT_USER, _path.c_str());
        }
    }

    static void write(DWORD type, const void *data, DWORD size)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", type, data, size), ERROR_SUCCESS);
    }

    static void writeDword(DWORD value) { write(REG_DWORD, &value, sizeof value); }

private:
    std::wstring _path;
    HKEY _scratch = nullptr;
};

}  // namespace

TEST_F(ScratchCurrentUser, OnlyAZeroDwordIsDark)
{
    const struct {
        std::optional<DWORD> dword;
        const wchar_t *text;
        ColorScheme expected;
    } cases[] = {
        {0u, nullptr, ColorScheme::dark},
        {1u, nullptr, ColorScheme::light},
        {7u, nullptr, ColorScheme::light},
        {std::nullopt, L"0", ColorScheme::light},
        {std::nullopt, nullptr, ColorScheme::light},
    };
    for (const auto &item : cases) {
        // The whole table runs in one fixture, so each case first drops the previous one's value.
        // On the first pass there is nothing to delete, and the result is ignored.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
        if (item.dword) {
            writeDword(*item.dword);
        } else if (item.text != nullptr) {
            // Registry string sizes are in bytes and include the terminator: L"0" is (1 + 1) * 2 =
            // 4.
            write(REG_SZ, item.text, static_cast<DWORD>((wcslen(item.text) + 1) * sizeof(wchar_t)));
        }
        platform::RegistrySystemTheme theme;
        test::run(theme.refresh());
        EXPECT_EQ(theme.colorScheme(), item.expected) << (item.dword ? *item.dword : 0xffffffffu);
    }
}

TEST_F(ScratchCurrentUser, FollowsTheValueWhileItChanges)
{
    writeDword(1);
    platform::RegistrySystemTheme theme;
    test::run(theme.refresh());
    QSignalSpy changes(&theme, &platform::SystemTheme::colorSchemeChanged);

    writeDword(0);
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(theme.colorScheme(), ColorScheme::dark);

    // The registration is renewed after each change, so a second one is seen too.
    writeDword(1);
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(theme.colorScheme(), ColorScheme::light);
}

TEST_F(ScratchCurrentUser, NoKeyIsLight)
{
    // Here even the Personalize key is absent, while the last case of the table above has the key
    // without the value.
    platform::RegistrySystemTheme theme;
    test::run(theme.refresh());
    EXPECT_EQ(theme.colorScheme(), ColorScheme::light);
}
