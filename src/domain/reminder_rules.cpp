/*
 * Plans bill reminders and words them, without reading a clock or calling a scheduler.
 * reminderPlan counts the due dates per day and makes a notice for each day that has something to
 * say. reminderSignature then joins profile, title and the texts of reminderText into one string
 * that can be compared with an earlier one.
 */
#include "domain/reminder_rules.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace vorlek {

QString reminderText(int dueToday, int dueTomorrow)
{
    QStringList parts;
    if (dueToday > 0) {
        parts.append(dueToday == 1 ? QStringLiteral("1 conta vence hoje")
                                   : QStringLiteral("%1 contas vencem hoje").arg(dueToday));
    }
    if (dueTomorrow > 0) {
        QString tomorrow = QString::number(dueTomorrow);
        // The noun is spoken once: 2 today and 1 tomorrow end in "e 1 vence amanhã", while 1
        // tomorrow alone needs "1 conta vence amanhã".
        if (parts.isEmpty()) {
            tomorrow += dueTomorrow == 1 ? QStringLiteral(" conta") : QStringLiteral(" contas");
        }
        tomorrow += dueTomorrow == 1 ? QStringLiteral(" vence amanhã") : QStringLiteral(" vencem amanhã");
        parts.append(tomorrow);
    }
    if (parts.isEmpty()) {
        return {};
    }
    return parts.join(QStringLiteral(" e ")) + QStringLiteral(". Abra o app para ver.");
}

int reminderSlot(const QString &key)
{
    quint32 hash = 0x811C9DC5u;
    for (const QChar unit : key) {
        hash ^= unit.unicode();
        // The product has to wrap at 32 bits, which unsigned arithmetic guarantees.
        hash *= 16777619u;
    }
    // The slot lies between 1 and 19999, so the highest id is 1,999,999. Two keys can share a
    // slot.
    return static_cast<int>(hash % 19999u) + 1;
}

std::vector<ReminderNotice> reminderPlan(const std::vector<QDate> &dueDates, const QDateTime &nowLocal)
{
    QHash<QDate, int> countByDay;
    for (const QDate &date : dueDates) {
        ++countByDay[date];
    }
    std::vector<ReminderNotice> notices;
    const QDate today = nowLocal.date();
    for (int offset = 0; offset < reminderDays; ++offset) {
        const QDate day = today.addDays(offset);
        const QDateTime at(day, QTime(reminderHour, 0), Qt::LocalTime);
        // At exactly 09:00 today's notice is already skipped.
        if (nowLocal >= at) {
            continue;
        }
        const int dueToday = countByDay.value(day);
        // A bill thus appears in up to two notices, on the eve and on its day. The last notice, at
        // offset 30, still looks at day 31.
        const int dueTomorrow = countByDay.value(day.addDays(1));
        if (dueToday + dueTomorrow > 0) {
            notices.push_back({at, dueToday, dueTomorrow});
        }
    }
    return notices;
}

QString reminderTitle(int profileCount, const QString &profileName)
{
    if (profileCount < 2) {
        return QStringLiteral("Vorlek");
    }
    return QStringLiteral("Vorlek · ") + profileName;
}

QString reminderSignature(const QString &profileId, const std::optional<QString> &title,
                          const std::vector<ReminderNotice> &notices)
{
    // A control character cannot appear in a title, so "no title" never equals a real one.
    const QString titlePart = title.value_or(QStringLiteral("\u0001none"));
    QStringList written;
    for (const ReminderNotice &notice : notices) {
        // The finished text goes in rather than the counts, so a change of wording also changes
        // the signature.
        written.append(notice.at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char(':')
                       + reminderText(notice.dueToday, notice.dueTomorrow));
    }
    return profileId + QLatin1Char('|') + titlePart + QLatin1Char('|') + written.join(QLatin1Char(','));
}

}  // namespace vorlek
