/*
 * Checks that PortalSystemTheme turns the desktop portal's color-scheme setting into dark or
 * light, both when refresh() reads it and when the portal signals a change. A fake portal on the
 * session bus gives the answers, so it has to exist before refresh() runs. Whatever is not a clear
 * wish for dark ends as light.
 */
#include "support/coro.h"

#include "fake_dbus_service.h"
#include "platform/linux/system_theme_portal.h"

#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlek;
using platform::ColorScheme;

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Only this one namespace and key get the value; other reads get an error, so asking for the wrong
// setting cannot yield dark by chance.
std::unique_ptr<test::FakeDBusService> portalReading(QVariant colorScheme)
{
    auto portal = std::make_unique<test::FakeDBusService>(QStringLiteral("org.freedesktop.portal.Desktop"), portalPath);
    portal->answer(QStringLiteral("Read"), [colorScheme](const QDBusMessage &call) {
        const QVariantList arguments = call.arguments();
        if (arguments.value(0).toString() != QLatin1String("org.freedesktop.appearance")
            || arguments.value(1).toString() != QLatin1String("color-scheme")) {
            return call.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
        }
        // Read answers a variant holding the setting's variant.
        return call.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)))));
    });
    return portal;
}

}  // namespace

TEST(PortalSystemTheme, OnlyAnExplicitDarkPreferenceIsDark)
{
    // Only the unsigned 1 means dark. The values 0 and 2 are light, and so is a text, even one
    // that reads "dark".
    const struct {
        QVariant setting;
        ColorScheme expected;
    } cases[] = {
        {QVariant(1u), ColorScheme::dark},
        {QVariant(0u), ColorScheme::light},
        {QVariant(2u), ColorScheme::light},
        {QVariant(QStringLiteral("dark")), ColorScheme::light},
    };
    for (const auto &item : cases) {
        // The portal lives for one round, and its destructor frees the bus name so that the next
        // round can claim it.
        const auto portal = portalReading(item.setting);
        platform::PortalSystemTheme theme(QDBusConnection::sessionBus());
        test::run(theme.refresh());
        EXPECT_EQ(theme.colorScheme(), item.expected) << item.setting.toString().toStdString();
    }
}

TEST(PortalSystemTheme, NoPortalIsLight)
{
    platform::PortalSystemTheme theme(QDBusConnection::sessionBus());
    test::run(theme.refresh());
    EXPECT_EQ(theme.colorScheme(), ColorScheme::light);
}

TEST(PortalSystemTheme, FollowsTheSettingWhileItChanges)
{
    const auto portal = portalReading(QVariant(0u));
    platform::PortalSystemTheme theme(QDBusConnection::sessionBus());
    // Reading 0 first makes light the starting point. The spy is attached afterwards, so it counts
    // only what the signals below bring about.
    test::run(theme.refresh());
    QSignalSpy changes(&theme, &platform::SystemTheme::colorSchemeChanged);

    // The two signals carry the same key and value and differ only in the namespace. The second
    // has the one that Read answers for.
    portal->emitSignal(settingsInterface, QStringLiteral("SettingChanged"),
                       {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                        QVariant::fromValue(QDBusVariant(QVariant(1u)))});
    portal->emitSignal(settingsInterface, QStringLiteral("SettingChanged"),
                       {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                        QVariant::fromValue(QDBusVariant(QVariant(1u)))});
    // The signals travel over the bus, so the event loop has to run until the change arrives.
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(theme.colorScheme(), ColorScheme::dark);
    EXPECT_EQ(changes.size(), 1);
}
