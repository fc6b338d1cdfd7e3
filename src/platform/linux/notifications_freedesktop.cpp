#include "platform/linux/notifications_freedesktop.h"

#include "core/errors.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QCoroDBus>

#include <algorithm>
#include <chrono>

namespace vorlek::platform {

namespace {

constexpr char scheduleFileName[] = "scheduled_notifications.json";
constexpr char applicationName[] = "Vorlek";
constexpr char notificationsService[] = "org.freedesktop.Notifications";
constexpr char notificationsPath[] = "/org/freedesktop/Notifications";
constexpr char notificationsInterface[] = "org.freedesktop.Notifications";
// Waking up at least hourly keeps delivery on time across a changed clock or a suspend.
constexpr std::chrono::milliseconds longestWait = std::chrono::hours(1);

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(notificationsService), QString::fromLatin1(notificationsPath),
                                          QString::fromLatin1(notificationsInterface), method);
}

QJsonObject toJson(const ScheduledNotification &notification)
{
    return QJsonObject{
        {QStringLiteral("id"), notification.id},
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("body"), notification.body},
        {QStringLiteral("at"), notification.at.toUTC().toString(Qt::ISODateWithMs)},
    };
}

// Entries that do not have the expected form are skipped rather than failing the whole file.
std::optional<ScheduledNotification> fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue body = object.value(QLatin1String("body"));
    const QDateTime at = QDateTime::fromString(object.value(QLatin1String("at")).toString(), Qt::ISODateWithMs);
    if (!id.isDouble() || !title.isString() || !body.isString() || !at.isValid()) {
        return std::nullopt;
    }
    return ScheduledNotification{id.toInt(), title.toString(), body.toString(), at.toUTC()};
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QString folder, const Clock &clock, QDBusConnection bus, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _bus(std::move(bus)), _clock(clock)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &FreedesktopNotifications::deliverDue);
}

QCoro::Task<bool> FreedesktopNotifications::initialize()
{
    load();
    dropMissed();
    if (!_bus.isConnected()) {
        co_return false;
    }
    const QDBusMessage reply = co_await _bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation")));
    _usable = reply.type() == QDBusMessage::ReplyMessage;
    if (_usable) {
        armTimer();
    }
    co_return _usable;
}

QCoro::Task<QList<ScheduledNotification>> FreedesktopNotifications::pending()
{
    QList<ScheduledNotification> copy = _schedule;
    co_return copy;
}

QCoro::Task<void> FreedesktopNotifications::cancel(int id)
{
    if (_schedule.removeIf([id](const ScheduledNotification &item) { return item.id == id; }) > 0) {
        save();
        armTimer();
    }
    co_return;
}

QCoro::Task<void> FreedesktopNotifications::schedule(ScheduledNotification notification)
{
    if (!notification.at.isValid()) {
        throw ArgumentError(QStringLiteral("Horário de notificação inválido."));
    }
    notification.at = notification.at.toUTC();
    _schedule.removeIf([&notification](const ScheduledNotification &item) { return item.id == notification.id; });
    _schedule.append(std::move(notification));
    save();
    armTimer();
    co_return;
}

void FreedesktopNotifications::load()
{
    _schedule.clear();
    QFile file(schedulePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &entry : entries) {
        if (auto notification = fromJson(entry)) {
            _schedule.append(std::move(*notification));
        }
    }
}

void FreedesktopNotifications::save() const
{
    QJsonArray entries;
    for (const ScheduledNotification &notification : _schedule) {
        entries.append(toJson(notification));
    }
    QDir().mkpath(_folder);
    QSaveFile file(schedulePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        throw StateError(QStringLiteral("Não foi possível gravar as notificações agendadas."));
    }
}

void FreedesktopNotifications::dropMissed()
{
    const QDateTime now = utcNow();
    if (_schedule.removeIf([&now](const ScheduledNotification &item) { return item.at < now; }) > 0) {
        save();
    }
}

void FreedesktopNotifications::deliverDue()
{
    const QDateTime now = utcNow();
    QList<ScheduledNotification> due;
    for (const ScheduledNotification &notification : std::as_const(_schedule)) {
        if (notification.at <= now) {
            due.append(notification);
        }
    }
    if (!due.isEmpty()) {
        _schedule.removeIf([&now](const ScheduledNotification &item) { return item.at <= now; });
        try {
            save();
        } catch (const VorlekError &) {
            // Showing them matters more than the file; they would only show again after a restart.
        }
        for (const ScheduledNotification &notification : std::as_const(due)) {
            show(notification);
        }
    }
    armTimer();
}

void FreedesktopNotifications::show(const ScheduledNotification &notification) const
{
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    call << QString::fromLatin1(applicationName) << 0u << QString() << notification.title << notification.body << QStringList()
         << QVariantMap() << -1;
    _bus.send(call);
}

void FreedesktopNotifications::armTimer()
{
    _timer.stop();
    if (!_usable || _schedule.isEmpty()) {
        return;
    }
    const auto next = std::min_element(_schedule.cbegin(), _schedule.cend(),
                                       [](const ScheduledNotification &a, const ScheduledNotification &b) { return a.at < b.at; });
    const auto wait = std::chrono::milliseconds(std::max<qint64>(0, utcNow().msecsTo(next->at)));
    _timer.start(std::min(wait, longestWait));
}

QString FreedesktopNotifications::schedulePath() const
{
    return QDir(_folder).filePath(QString::fromLatin1(scheduleFileName));
}

std::unique_ptr<Notifications> createSystemNotifications(const QString &folder, const Clock &clock)
{
    return std::make_unique<FreedesktopNotifications>(folder, clock);
}

}  // namespace vorlek::platform
