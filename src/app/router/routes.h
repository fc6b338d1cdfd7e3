#pragma once

#include "app/session/session_status.h"

#include <QString>

#include <optional>

namespace vorlek::app {

enum class RouteId {
    loading,
    welcome,
    lock,
    home,
    transactions,
    accounts,
    accountDetail,
    categories,
    planning,
    reports,
    settings,
    backup,
    sync,
    cards,
    cardDetail,
    bills,
    recurrences,
    more,
};

// One location matched against the route table.
struct RouteMatch {
    RouteId id;
    QString path;       // the location without its query
    QString parameter;  // the ":id" of a detail path, unchanged; empty elsewhere
    bool inShell;       // shown inside the navigation shell
    bool animated;      // the platform's default transition; shell pages appear at once

    bool operator==(const RouteMatch &) const = default;
};

// The route of a location, or none when no route matches (the router's error page).
std::optional<RouteMatch> matchLocation(const QString &location);

// Where the session's status sends a location; none when it stays.
std::optional<QString> redirectFor(SessionStatus status, const QString &location);

// The location's path without its query or fragment.
QString pathOf(const QString &location);

inline constexpr char initialLocation[] = "/home";

}  // namespace vorlek::app
