#pragma once

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QTime>

#include <compare>

namespace vorlek {

// A point in time with microsecond resolution that remembers whether it is meant as UTC or as
// local time. QDateTime keeps only milliseconds, which would lose the audit stamps' precision.
class DateTime {
public:
    // The Unix epoch in UTC.
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 micros, bool utc);
    static DateTime fromMillisecondsSinceEpoch(qint64 millis, bool utc);
    // From calendar fields read in UTC (fromUtc) or in the system's time zone (fromLocal);
    // microsecond is the part below the time's milliseconds (0 to 999).
    static DateTime fromUtc(QDate date, QTime time = QTime(0, 0), int microsecond = 0);
    static DateTime fromLocal(QDate date, QTime time = QTime(0, 0), int microsecond = 0);
    static DateTime fromQDateTime(const QDateTime &value);

    qint64 microsecondsSinceEpoch() const { return _micros; }
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return _utc; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(_micros, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(_micros, false); }
    DateTime addMicroseconds(qint64 micros) const { return fromMicrosecondsSinceEpoch(_micros + micros, _utc); }

    // Calendar fields in this value's own zone (UTC fields for UTC, local fields for local).
    QDate date() const;
    QTime time() const;
    // The part below the milliseconds (0 to 999).
    int microsecond() const;
    QDateTime toQDateTime() const;
    // Offset of local time from UTC at this instant, in seconds (0 for a UTC value).
    int offsetFromUtcSeconds() const;

    // Stored form: "2025-03-01T14:05:09.120Z", or for local values the same without "Z" followed
    // by one blank and the offset ("2025-03-01T11:05:09.120 -03:00"). Throws ArgumentError for a
    // local offset that is not a whole number of minutes.
    QString toStoredText() const;
    // ISO-8601 text: UTC with "Z", local without any zone.
    QString toIsoText() const;
    // Plain text form of messages: "2025-03-01 14:05:09.120Z" ("Z" only for UTC).
    QString toDisplayText() const;

    // Database reader: text ending in an offset is converted to local time; any other text is
    // read as UTC. Throws FormatError on text that is not ISO-8601.
    static DateTime parseStoredText(const QString &text);
    // JSON reader: text with "Z" or an offset gives UTC, text without a zone gives local time.
    static DateTime parseIsoText(const QString &text);

    friend bool operator==(const DateTime &a, const DateTime &b) = default;
    // Orders by instant only.
    friend std::weak_ordering operator<=>(const DateTime &a, const DateTime &b)
    {
        return a._micros <=> b._micros;
    }

private:
    DateTime(qint64 micros, bool utc) : _micros(micros), _utc(utc) {}
    QString formatFields(QChar separator) const;

    qint64 _micros = 0;
    bool _utc = true;
};

inline size_t qHash(const DateTime &value, size_t seed = 0)
{
    return qHashMulti(seed, value.microsecondsSinceEpoch(), value.isUtc());
}

}  // namespace vorlek
