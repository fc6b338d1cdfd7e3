#pragma once

#include "app/router/route_table.h"
#include "app/session/session_status.h"

#include <QString>

#include <optional>

namespace vorlek::app {

// The three pages that stand by themselves, where the session's status sends the window.
inline constexpr char loadingLocation[] = "/loading";
inline constexpr char welcomeLocation[] = "/welcome";
inline constexpr char lockLocation[] = "/lock";
inline constexpr char initialLocation[] = "/home";

// The one route the frame itself names: its own loading page. Every other route id is declared
// by the feature that owns the page.
namespace routes {
inline constexpr RouteId loading{"loading"};
}  // namespace routes

// Where the session's status sends a location; none when it stays.
std::optional<QString> redirectFor(SessionStatus status, const QString &location);

// The location's path without its query or fragment.
QString pathOf(const QString &location);

}  // namespace vorlek::app
