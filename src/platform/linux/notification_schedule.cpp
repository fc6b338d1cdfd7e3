/*
 * Converts the schedule list to compact JSON and back. Times are written in UTC and brought to UTC
 * again on reading, so an entry with another offset keeps its instant. Decoding checks the entries
 * one by one and keeps the good ones in file order.
 */
#include "platform/linux/notification_schedule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace vorlek::platform {

namespace {

QJsonObject toJson(const ScheduledNotification &notification)
{
    return QJsonObject{
        {QStringLiteral("id"), notification.id},
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("body"), notification.body},
        {QStringLiteral("at"), notification.at.toUTC().toString(Qt::ISODateWithMs)},
    };
}

std::optional<ScheduledNotification> fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue body = object.value(QLatin1String("body"));
    const QDateTime at = QDateTime::fromString(object.value(QLatin1String("at")).toString(), Qt::ISODateWithMs);
    // toObject and toString turn a value of the wrong type into an empty one, so this test also
    // rejects entries that are no object and times that are no string.
    if (!id.isDouble() || !title.isString() || !body.isString() || !at.isValid()) {
        return std::nullopt;
    }
    // A local time late on 9999-12-31 falls in year 10000 in UTC, which ISO text cannot carry
    // back: such an entry would be read once and lost at the next save.
    const QDateTime utc = at.toUTC();
    // For example, 9999-12-31T23:30 at -03:00 becomes 02:30 on the first day of year 10000 and is
    // refused.
    if (utc.date().year() < 1 || utc.date().year() > 9999) {
        return std::nullopt;
    }
    return ScheduledNotification{id.toInt(), title.toString(), body.toString(), utc};
}

}  // namespace

QByteArray encodeSchedule(const QList<ScheduledNotification> &schedule)
{
    QJsonArray entries;
    for (const ScheduledNotification &notification : schedule) {
        entries.append(toJson(notification));
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

QList<ScheduledNotification> decodeSchedule(QByteArrayView bytes)
{
    QList<ScheduledNotification> schedule;
    // Bytes that do not parse give a null document, whose array is empty, so the loop does not
    // run.
    const QJsonArray entries = QJsonDocument::fromJson(bytes.toByteArray()).array();
    for (const QJsonValue &entry : entries) {
        if (std::optional<ScheduledNotification> notification = fromJson(entry)) {
            schedule.append(std::move(*notification));
        }
    }
    return schedule;
}

}  // namespace vorlek::platform
