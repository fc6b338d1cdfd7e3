#include "platform/auto_lock_pause.h"

namespace vorlek::platform {

AutoLockPause::AutoLockPause(UtcNow utcNow, QObject *parent)
    : QObject(parent), _utcNow(std::move(utcNow)), _lastActivity(_utcNow())
{
}

void AutoLockPause::noteActivity()
{
    _lastActivity = _utcNow();
}

void AutoLockPause::begin()
{
    ++_pauses;
}

void AutoLockPause::end()
{
    --_pauses;
    _lastActivity = _utcNow();
    if (_pauses == 0) {
        emit pausesEnded();
    }
}

}  // namespace vorlek::platform
