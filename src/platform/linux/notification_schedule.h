#pragma once

#include "platform/notifications.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vorlek::platform {

// The schedule file of the freedesktop notifications: a JSON array of objects with "id",
// "title", "body" and "at" (UTC, ISO-8601 with milliseconds).
QByteArray encodeSchedule(const QList<ScheduledNotification> &schedule);

// The notifications of a schedule file. Entries that do not have the expected form are skipped
// rather than failing the whole file; bytes that are no JSON array give an empty schedule.
QList<ScheduledNotification> decodeSchedule(QByteArrayView bytes);

}  // namespace vorlek::platform
