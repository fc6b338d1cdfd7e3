/*
 * Runs a Countdown on one QTimer: the single-shot timeout is forwarded as expired(), and starting
 * a running timer again begins the wait afresh.
 */
#include "core/countdown.h"

namespace vorlek {

TimerCountdown::TimerCountdown(QObject *parent) : Countdown(parent)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Countdown::expired);
}

void TimerCountdown::start(std::chrono::milliseconds length)
{
    _timer.start(length);
}

void TimerCountdown::stop()
{
    _timer.stop();
}

bool TimerCountdown::isActive() const
{
    return _timer.isActive();
}

}  // namespace vorlek
