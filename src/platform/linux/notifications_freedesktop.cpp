/*
 * Holds the schedule in memory, mirrors it to a JSON file and shows each notification from a
 * single-shot timer. initialize comes first: it replaces the list with the file's content, drops
 * what is overdue and asks whether the service answers; until it does, the timer stays off. After
 * that, cancel and schedule save a change before arming the timer again. When the timer fires, due
 * entries leave the list and go to the service, and the timer is set for the next one.
 */
#include "platform/linux/notifications_freedesktop.h"

#include "core/errors.h"
#include "platform/linux/notification_schedule.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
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

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QString folder, const Clock &clock, QDBusConnection bus, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _bus(std::move(bus)), _clock(clock)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &FreedesktopNotifications::deliverDue);
}

QCoro::Task<bool> FreedesktopNotifications::initialize()
{
    // The file is read and pruned even without a bus, so the other calls still work on the kept
    // list.
    load();
    dropMissed();
    if (!_bus.isConnected()) {
        co_return false;
    }
    const QDBusMessage reply = co_await _bus.asyncCall(notificationsCall(QStringLiteral("GetServerInformation")));
    // An error reply leaves the timer off, though entries can still be stored.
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
    // An unknown id changes nothing, so the file is not written.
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
    // A file that cannot be opened, as before the first save, leaves the schedule empty.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    _schedule = decodeSchedule(file.readAll());
}

void FreedesktopNotifications::save() const
{
    QDir().mkpath(_folder);
    // QSaveFile replaces the old file only on commit, so a failed save leaves the previous
    // schedule whole.
    QSaveFile file(schedulePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeSchedule(_schedule)) < 0 || !file.commit()) {
        throw StateError(QStringLiteral("Não foi possível gravar as notificações agendadas."));
    }
}

void FreedesktopNotifications::dropMissed()
{
    const QDateTime now = utcNow();
    // Strictly earlier: an entry due at this very millisecond stays and is left to the timer.
    if (_schedule.removeIf([&now](const ScheduledNotification &item) { return item.at < now; }) > 0) {
        save();
    }
}

void FreedesktopNotifications::deliverDue()
{
    // One clock reading serves both passes; with two, an entry falling due in between would be
    // removed without being shown.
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
    // Needed even when nothing was due, since a wake-up after the longest wait ends here too.
    armTimer();
}

void FreedesktopNotifications::show(const ScheduledNotification &notification) const
{
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    // The 0 replaces no earlier notification, and the -1 leaves the display time to the service.
    call << QString::fromLatin1(applicationName) << 0u << QString() << notification.title << notification.body << QStringList()
         << QVariantMap() << -1;
    // Sent without waiting for an answer, so a refused notification is not tried again.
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
    // An overdue entry gives a wait of 0. One due in 90 minutes first wakes the timer after 60,
    // finds nothing due and is armed again for the remaining 30.
    const auto wait = std::chrono::milliseconds(std::max<qint64>(0, utcNow().msecsTo(next->at)));
    _timer.start(std::min(wait, longestWait));
}

QString FreedesktopNotifications::schedulePath() const
{
    return QDir(_folder).filePath(QString::fromLatin1(scheduleFileName));
}

std::unique_ptr<Notifications> createSystemNotifications(const QString &folder, const Clock &clock)
{
    // The object keeps a reference to the clock, which must outlive it.
    return std::make_unique<FreedesktopNotifications>(folder, clock);
}

}  // namespace vorlek::platform
