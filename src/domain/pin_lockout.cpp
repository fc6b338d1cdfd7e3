/*
 * Counts consecutive wrong PINs and derives the wait that follows from the count. The methods
 * never change an object: registerFailure and boundedAt return a new value, which the caller has
 * to keep and store through encode for the count to last. The current time is always passed in and
 * never read here.
 */
#include "domain/pin_lockout.h"

#include "core/errors.h"

#include <QStringList>

#include <utility>

#include <algorithm>
#include <array>

namespace vorlek {

namespace {

using namespace std::chrono_literals;

// Waits from the fifth failure on; the last one holds for every later failure.
constexpr int firstLockingFailure = 5;
constexpr std::array<std::chrono::seconds, 6> waits{30s, 60s, 300s, 900s, 1800s, PinAttempts::longestWait};

std::chrono::seconds waitAfter(int failures)
{
    if (failures < firstLockingFailure) {
        return 0s;
    }
    // Failure 5 gives index 0 and 30 s, failure 10 index 5 and 3600 s. From failure 11 on, the
    // minimum keeps the index at 5, inside the table.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(failures - firstLockingFailure), waits.size() - 1);
    return waits[index];
}

std::optional<DateTime> parseInstant(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // A text that does not parse counts as no wait, because decode must not throw.
    try {
        return DateTime::parseIsoText(text);
    } catch (const VorlekError &) {
        return std::nullopt;
    }
}

}  // namespace

PinAttempts::PinAttempts(int failures, std::optional<DateTime> lockedUntil)
    : _failures(failures), _lockedUntil(std::move(lockedUntil))
{
}

PinAttempts PinAttempts::registerFailure(const DateTime &now) const
{
    const int failures = _failures + 1;
    const std::chrono::seconds wait = waitAfter(failures);
    if (wait == 0s) {
        return PinAttempts(failures, std::nullopt);
    }
    return PinAttempts(failures, now.addMicroseconds(std::chrono::microseconds(wait).count()));
}

std::chrono::microseconds PinAttempts::remaining(const DateTime &now) const
{
    if (!_lockedUntil || *_lockedUntil <= now) {
        return 0us;
    }
    const std::chrono::microseconds left(_lockedUntil->microsecondsSinceEpoch() - now.microsecondsSinceEpoch());
    // The cap matters for an end read from storage, which may lie further ahead than any wait of
    // the table.
    return std::min<std::chrono::microseconds>(left, longestWait);
}

PinAttempts PinAttempts::boundedAt(const DateTime &now) const
{
    const DateTime latestEnd = now.addMicroseconds(std::chrono::microseconds(longestWait).count());
    if (!_lockedUntil || *_lockedUntil <= latestEnd) {
        return *this;
    }
    return PinAttempts(_failures, latestEnd);
}

QString PinAttempts::encode() const
{
    // Without a wait the part after the bar stays empty, as in "2|", and decode reads that back as
    // no wait.
    const QString until = _lockedUntil ? _lockedUntil->toUtc().toIsoText() : QString();
    return QString::number(_failures) + u'|' + until;
}

PinAttempts PinAttempts::decode(const std::optional<QString> &text)
{
    if (!text || text->isEmpty()) {
        return {};
    }
    const QStringList fields = text->split(u'|');
    bool ok = false;
    // A split yields at least one field, so fields[0] exists. The two fields degrade separately:
    // an unreadable count becomes 0 while the end of the wait is still read.
    const int failures = fields[0].toInt(&ok, 10);
    return PinAttempts(ok ? failures : 0, fields.size() > 1 ? parseInstant(fields[1]) : std::nullopt);
}

}  // namespace vorlek
