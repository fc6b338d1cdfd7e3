/*
 * Asks the desktop portal over D-Bus for the colour scheme and keeps following it. The constructor
 * subscribes to changes, `refresh` asks for the current value, and both paths end in `schemeOf`
 * and then `setColorScheme`, which signals only real changes.
 */
#include "platform/linux/system_theme_portal.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QCoroDBus>

namespace vorlek::platform {

namespace {

constexpr char portalService[] = "org.freedesktop.portal.Desktop";
constexpr char portalPath[] = "/org/freedesktop/portal/desktop";
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char appearanceNamespace[] = "org.freedesktop.appearance";
constexpr char colorSchemeKey[] = "color-scheme";
constexpr uint preferDark = 1;

// Read wraps the value in one variant more than SettingChanged does; unwrap them all.
QVariant unwrapped(QVariant value)
{
    // A `Read` reply holding 1 arrives as variant(variant(1)) and takes two turns here; a
    // `SettingChanged` value already unpacked by the slot takes none.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

ColorScheme schemeOf(const QVariant &setting)
{
    const QVariant value = unwrapped(setting);
    // The type is checked before the number, so a text "1" is not taken for dark. 1 gives dark; 0,
    // 2 or an invalid variant gives light.
    const bool isNumber = value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Int;
    return isNumber && value.toUInt() == preferDark ? ColorScheme::dark : ColorScheme::light;
}

}  // namespace

PortalSystemTheme::PortalSystemTheme(QDBusConnection bus, QObject *parent) : SystemTheme(parent), _bus(std::move(bus))
{
    // D-Bus connects by the text of the slot's signature, so that text must change together with
    // `onSettingChanged`.
    _bus.connect(QString::fromLatin1(portalService), QString::fromLatin1(portalPath), QString::fromLatin1(settingsInterface),
                 QStringLiteral("SettingChanged"), this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

QCoro::Task<void> PortalSystemTheme::refresh()
{
    // Without a bus the last scheme stays as it is; nothing is reset to light.
    if (!_bus.isConnected()) {
        co_return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                                                       QString::fromLatin1(settingsInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(appearanceNamespace) << QString::fromLatin1(colorSchemeKey);
    const QDBusMessage reply = co_await _bus.asyncCall(call);
    // An error reply, such as from a missing portal, also ends the await, so the message type is
    // checked before the first argument is taken.
    const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    setColorScheme(answered ? schemeOf(reply.arguments().first()) : ColorScheme::light);
}

void PortalSystemTheme::onSettingChanged(const QString &space, const QString &key, const QDBusVariant &value)
{
    // The signal is subscribed for the whole settings interface, so changes of unrelated settings
    // arrive here too and are dropped.
    if (space == QLatin1String(appearanceNamespace) && key == QLatin1String(colorSchemeKey)) {
        setColorScheme(schemeOf(value.variant()));
    }
}

std::unique_ptr<SystemTheme> createSystemTheme()
{
    return std::make_unique<PortalSystemTheme>();
}

}  // namespace vorlek::platform
