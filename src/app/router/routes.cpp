/*
 * Decides from the session's status whether a location may stay or must be replaced, comparing
 * bare paths so that a query, a fragment or a trailing slash makes no difference. Each redirect
 * target is itself accepted under the same status, so asking again about the result gives none.
 */
#include "app/router/routes.h"

namespace vorlek::app {

QString pathOf(const QString &location)
{
    // Cuts at whichever stop comes first: "/accounts/?a#b" is cut at 10, leaving "/accounts/",
    // which then loses its slash. A lone "/" is kept.
    qsizetype end = location.size();
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = location.indexOf(stop);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    QString path = location.left(end);
    // A trailing slash names the same page ("/accounts/" is "/accounts").
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

std::optional<QString> redirectFor(SessionStatus status, const QString &location)
{
    const QString path = pathOf(location);
    const auto to = [&path](const char *target) -> std::optional<QString> {
        if (path == QLatin1String(target)) {
            return std::nullopt;
        }
        return QString::fromLatin1(target);
    };
    switch (status) {
    case SessionStatus::loading:
        return to(loadingLocation);
    case SessionStatus::needsSetup:
        return to(welcomeLocation);
    case SessionStatus::locked:
        return to(lockLocation);
    case SessionStatus::unlocked:
        if (path == QLatin1String(loadingLocation) || path == QLatin1String(welcomeLocation)
            || path == QLatin1String(lockLocation)) {
            return QString::fromLatin1(initialLocation);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vorlek::app
