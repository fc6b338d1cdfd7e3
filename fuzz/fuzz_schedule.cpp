// The schedule file of the freedesktop notifications, which lives in the user's folder where
// anything may have written it. Any bytes give a schedule of valid UTC instants, and saving
// it and reading it again gives the same schedule and the same file.
#include "platform/linux/notification_schedule.h"
#include "support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using vorlek::platform::ScheduledNotification;
    const QList<ScheduledNotification> read = vorlek::platform::decodeSchedule(vorlek::fuzz::bytesOf(data, size));
    for (const ScheduledNotification &notification : read) {
        if (!notification.at.isValid() || notification.at.timeSpec() != Qt::UTC) {
            vorlek::fuzz::fail();
        }
    }
    const QByteArray saved = vorlek::platform::encodeSchedule(read);
    const QList<ScheduledNotification> again = vorlek::platform::decodeSchedule(saved);
    if (again != read || vorlek::platform::encodeSchedule(again) != saved) {
        vorlek::fuzz::fail();
    }
    return 0;
}
