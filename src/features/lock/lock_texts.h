#pragma once

#include <QString>

#include <chrono>

namespace vorlek::features {

// The whole seconds left, rounded up: "30 s" below one minute, else "4 min 59 s".
QString formatWait(std::chrono::microseconds wait);
QString waitMessage(std::chrono::microseconds wait);
// The message after a wrong PIN, with the attempts left before a wait starts.
QString wrongPinMessage(int failures);

inline constexpr int failuresBeforeWait = 5;

}  // namespace vorlek::features
