/*
 * Turns the system clock's time since the epoch into a DateTime, cut to whole microseconds.
 */
#include "core/clock.h"

#include <chrono>

namespace vorlek {

DateTime SystemClock::nowUtc() const
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count(), true);
}

}  // namespace vorlek
