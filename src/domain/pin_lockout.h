#pragma once

#include "core/date_time.h"

#include <QString>

#include <chrono>
#include <optional>

namespace vorlek {

// The consecutive wrong PINs of one profile and the end of the wait they impose. Stored in the
// profile's metadata entry "pin_attempts" as "<failures>|<UTC ISO end of the wait or nothing>".
class PinAttempts {
public:
    // The longest wait of the table; no stored wait may end later than this from now.
    static constexpr std::chrono::seconds longestWait{3600};

    PinAttempts() = default;
    PinAttempts(int failures, std::optional<DateTime> lockedUntil);

    int failures() const { return _failures; }
    const std::optional<DateTime> &lockedUntil() const { return _lockedUntil; }

    // The count after one more wrong PIN, with the wait its new value imposes from now.
    PinAttempts registerFailure(const DateTime &now) const;
    // Time left of the current wait, at most `longestWait`; zero when none runs.
    std::chrono::microseconds remaining(const DateTime &now) const;
    // The same count with a wait that ends no later than now + `longestWait`: an end stored
    // while the clock ran ahead would otherwise hold for as long as the clock was wrong.
    PinAttempts boundedAt(const DateTime &now) const;

    QString encode() const;
    // Never fails: damaged text degrades to fewer failures or no wait.
    static PinAttempts decode(const std::optional<QString> &text);

    friend bool operator==(const PinAttempts &, const PinAttempts &) = default;

private:
    int _failures = 0;
    std::optional<DateTime> _lockedUntil;
};

}  // namespace vorlek
