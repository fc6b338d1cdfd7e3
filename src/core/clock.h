#pragma once

#include "core/date_time.h"

#include <QDate>

namespace vorlek {

// Where the current time comes from; tests and tools pass a FixedClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime nowUtc() const = 0;
    DateTime nowLocal() const { return nowUtc().toLocal(); }
    QDate today() const { return nowLocal().date(); }
};

class SystemClock final : public Clock {
public:
    DateTime nowUtc() const override;
};

// A clock that stands still until it is set or advanced.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime now) : _now(now.toUtc()) {}
    DateTime nowUtc() const override { return _now; }
    void set(DateTime now) { _now = now.toUtc(); }
    void advanceMicroseconds(qint64 micros) { _now = _now.addMicroseconds(micros); }

private:
    DateTime _now;
};

}  // namespace vorlek
