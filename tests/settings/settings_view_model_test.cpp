/*
 * Checks the plain functions that turn stored preferences into the settings page's texts, colours
 * and module lists. No window, session or vault is needed: each test passes values in, often from
 * a table of cases, and compares what comes back. The tables concentrate on limits and fallbacks,
 * such as an unlisted lock time or a backup just short of a full day.
 */
#include "features/settings/settings_view_model.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// A constant moment, so that the backup ages do not depend on when the tests run.
const DateTime now = DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0));

AppPreferences preferencesOf(AppPreferences::SettingsMap settings)
{
    return AppPreferences::fromMap(settings);
}

TEST(SettingsRows, ProfileRowsSubtitles)
{
    EXPECT_EQ(userNameSubtitle(QString()), QStringLiteral("Não informado"));
    EXPECT_EQ(userNameSubtitle(QStringLiteral("Ana")), QStringLiteral("Ana"));
    EXPECT_EQ(profileCountSubtitle(1), QStringLiteral("Só este perfil neste aparelho"));
    EXPECT_EQ(profileCountSubtitle(3), QStringLiteral("3 perfis neste aparelho"));
}

TEST(SettingsRows, AutoLockShowsAStoredChoiceElseFiveMinutes)
{
    // Pairs of stored and shown minutes. 0, 1, 5, 15 and -1 are choices and stay as they are;
    // anything else, such as 10 or 60, is shown as 5 and not as the nearest choice.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 5}, {15, 15}, {-1, -1}, {10, 5}, {-2, 5}, {60, 5}};
    for (const auto &[stored, shown] : cases) {
        EXPECT_EQ(shownAutoLockMinutes(stored), shown) << stored;
    }
}

TEST(SettingsRows, AppColourAndItsName)
{
    EXPECT_EQ(currentAppColor(AppPreferences()), 0xFF0E4D64u) << "nothing stored";
    // The colour is stored as decimal text, so 0xFF8E244D goes in as 4287505485.
    EXPECT_EQ(currentAppColor(preferencesOf({{QStringLiteral("theme_color"), QString::number(0xFF8E244Du)}})), 0xFF8E244Du);
    const std::pair<quint32, const char16_t *> names[] = {
        {0xFF0E4D64, u"Azul-petróleo"}, {0xFFA3401F, u"Terracota"}, {0xFF3D4A55, u"Grafite"},
        {0xFF123456, u"Azul-petróleo"},  // outside the palette
    };
    for (const auto &[argb, name] : names) {
        EXPECT_EQ(appColorName(argb), QString::fromUtf16(name)) << std::hex << argb;
    }
}

TEST(SettingsRows, ModuleSwitchKeepsTheOtherModules)
{
    using enum AppModule;
    // The result follows a set order, not the order of switching: bills added to {cards, budget}
    // comes first. Turning on a module that is already on adds no duplicate, and turning off one
    // that is absent changes nothing.
    const struct {
        QList<AppModule> enabled;
        AppModule module;
        bool on;
        QList<AppModule> expected;
    } cases[] = {
        {{cards, budget}, bills, true, {bills, cards, budget}},
        {{bills, cards, goals, budget}, cards, false, {bills, goals, budget}},
        {{goals}, goals, false, {}},
        {{goals}, goals, true, {goals}},
        {{}, budget, false, {}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(modulesWith(testCase.enabled, testCase.module, testCase.on), testCase.expected);
    }
}

TEST(SettingsRows, BackupAgeInWholeDays)
{
    EXPECT_EQ(backupSubtitle(AppPreferences(), now), QStringLiteral("Nenhum backup ainda"));
    // Days are counted only when complete. One hour gives 0, exactly 24 hours gives 1, and nine
    // days less one microsecond still gives 8.
    const struct {
        DateTime last;
        const char *expected;
    } cases[] = {
        {now.addMicroseconds(-3'600'000'000LL), "Último backup há 0 dia(s)"},
        {now.addMicroseconds(-86'400'000'000LL), "Último backup há 1 dia(s)"},
        {now.addMicroseconds(-86'400'000'000LL * 9 + 1), "Último backup há 8 dia(s)"},
    };
    for (const auto &testCase : cases) {
        // The time is stored as UTC text while now is local, so the age must come from the
        // instants and not from the clock readings.
        const AppPreferences preferences = preferencesOf({{QStringLiteral("last_backup_at"), testCase.last.toUtc().toIsoText()}});
        EXPECT_EQ(backupSubtitle(preferences, now), QString::fromUtf8(testCase.expected));
    }
}

TEST(SettingsRows, TooEasyNewPins)
{
    // Refused are one digit repeated six times and the runs 123456 and 654321.
    for (const char *pin : {"000000", "777777", "123456", "654321"}) {
        EXPECT_EQ(newPinProblem(QString::fromLatin1(pin)), QStringLiteral("PIN muito fácil. Escolha outro.")) << pin;
    }
    // The rule is narrow: 234567 is a run too but is accepted, and one different last digit is
    // enough for 111112 and 123455.
    for (const char *pin : {"482915", "111112", "234567", "123455"}) {
        EXPECT_EQ(newPinProblem(QString::fromLatin1(pin)), std::nullopt) << pin;
    }
}

TEST(SettingsRows, ChangePinTitlesAndAboutLine)
{
    // The numbers are the steps that ChangePinDialog reports through step().
    EXPECT_EQ(changePinTitle(0), QStringLiteral("Digite o PIN atual"));
    EXPECT_EQ(changePinTitle(1), QStringLiteral("Digite o novo PIN"));
    EXPECT_EQ(changePinTitle(2), QStringLiteral("Confirme o novo PIN"));
    EXPECT_EQ(aboutLine(QStringLiteral("1.2.1+5")),
              QStringLiteral("Versão 1.2.1 · seus dados ficam apenas neste aparelho, criptografados."));
}

#ifndef Q_OS_WIN
// Built only outside Windows, where the system texts must not mention Windows.
TEST(SettingsRows, LinuxTextsNameNoWindowsFeature)
{
    const SystemTexts texts = systemTexts();
    for (const QString &text : {texts.deviceUnlockTitle, texts.deviceUnlockSubtitle, texts.deviceUnlockRefused, texts.remindersSubtitle}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Windows"))) << text.toStdString();
    }
    EXPECT_TRUE(texts.remindersSubtitle.contains(QStringLiteral("enquanto o Vorlek estiver aberto")))
        << "reminders show only while the app runs";
}
#endif

}  // namespace
}  // namespace vorlek::features
