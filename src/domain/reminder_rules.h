#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace vorlek {

// One planned bill reminder: a day at 09:00 local time and how many bills fall due that day and
// the next.
struct ReminderNotice {
    QDateTime at;
    int dueToday = 0;
    int dueTomorrow = 0;

    friend bool operator==(const ReminderNotice &, const ReminderNotice &) = default;
};

inline constexpr int reminderDays = 31;
inline constexpr int reminderHour = 9;
inline constexpr int maxNoticesPerProfile = 99;

// The notification body ("2 contas vencem hoje e 1 vence amanhã. Abra o app para ver."); empty
// when nothing is due.
QString reminderText(int dueToday, int dueTomorrow);

// The block of notification ids of a profile: ids slot × 100 to slot × 100 + 99. A 32-bit FNV-1a
// hash of the key's UTF-16 code units, modulo 19999, plus 1.
int reminderSlot(const QString &key);

// The notices for the 31 days from the current one; days whose 09:00 has passed are skipped.
std::vector<ReminderNotice> reminderPlan(const std::vector<QDate> &dueDates, const QDateTime &nowLocal);

// "Vorlek" with fewer than two profiles, else "Vorlek · " and the profile's name.
QString reminderTitle(int profileCount, const QString &profileName);

// What was last handed to the scheduler, to write a plan only when it changed.
QString reminderSignature(const QString &profileId, const std::optional<QString> &title,
                          const std::vector<ReminderNotice> &notices);

}  // namespace vorlek
