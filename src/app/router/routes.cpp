#include "app/router/routes.h"

#include <array>

namespace vorlek::app {

namespace {

struct FixedRoute {
    const char *path;
    RouteId id;
    bool inShell;
};

constexpr std::array fixedRoutes{
    FixedRoute{"/loading", RouteId::loading, false},
    FixedRoute{"/welcome", RouteId::welcome, false},
    FixedRoute{"/lock", RouteId::lock, false},
    FixedRoute{"/home", RouteId::home, true},
    FixedRoute{"/transactions", RouteId::transactions, true},
    FixedRoute{"/accounts", RouteId::accounts, true},
    FixedRoute{"/categories", RouteId::categories, true},
    FixedRoute{"/planning", RouteId::planning, true},
    FixedRoute{"/reports", RouteId::reports, true},
    FixedRoute{"/settings", RouteId::settings, true},
    FixedRoute{"/backup", RouteId::backup, true},
    FixedRoute{"/sync", RouteId::sync, true},
    FixedRoute{"/cards", RouteId::cards, true},
    FixedRoute{"/bills", RouteId::bills, true},
    FixedRoute{"/bills/recurrences", RouteId::recurrences, true},
    FixedRoute{"/more", RouteId::more, true},
};

// Shell pages switch at once; the top-level pages and the pushed detail pages use the default.
bool isAnimated(RouteId id, bool inShell)
{
    return !inShell || id == RouteId::accountDetail || id == RouteId::cardDetail || id == RouteId::recurrences;
}

std::optional<RouteMatch> matchDetail(const QString &path, const QString &prefix, RouteId id)
{
    if (!path.startsWith(prefix)) {
        return std::nullopt;
    }
    const QString parameter = path.mid(prefix.size());
    if (parameter.isEmpty() || parameter.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return RouteMatch{id, path, parameter, true, isAnimated(id, true)};
}

}  // namespace

QString pathOf(const QString &location)
{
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

std::optional<RouteMatch> matchLocation(const QString &location)
{
    const QString path = pathOf(location);
    for (const FixedRoute &route : fixedRoutes) {
        if (path == QLatin1String(route.path)) {
            return RouteMatch{route.id, path, {}, route.inShell, isAnimated(route.id, route.inShell)};
        }
    }
    if (auto account = matchDetail(path, QStringLiteral("/accounts/"), RouteId::accountDetail)) {
        return account;
    }
    return matchDetail(path, QStringLiteral("/cards/"), RouteId::cardDetail);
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
        return to("/loading");
    case SessionStatus::needsSetup:
        return to("/welcome");
    case SessionStatus::locked:
        return to("/lock");
    case SessionStatus::unlocked:
        if (path == QLatin1String("/loading") || path == QLatin1String("/welcome") || path == QLatin1String("/lock")) {
            return QString::fromLatin1(initialLocation);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vorlek::app
