/*
 * Counts nested pauses and stamps activity times with the given clock.
 */
#include "platform/auto_lock_pause.h"

namespace vorlek::platform {

AutoLockPause::AutoLockPause(const Clock &clock, QObject *parent) : QObject(parent), _clock(clock), _lastActivity(now())
{
}

void AutoLockPause::noteActivity()
{
    _lastActivity = now();
}

void AutoLockPause::begin()
{
    ++_pauses;
}

void AutoLockPause::end()
{
    --_pauses;
    // Stamped before the signal, so its listeners already read the fresh time.
    _lastActivity = now();
    if (_pauses == 0) {
        emit pausesEnded();
    }
}

}  // namespace vorlek::platform
