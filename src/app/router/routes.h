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

// The routes the frame itself names: its own loading page and the shell's destinations. Each is
// registered by the feature that owns the page.
namespace routes {
inline constexpr RouteId loading{"loading"};
inline constexpr RouteId home{"home"};
inline constexpr RouteId transactions{"transactions"};
inline constexpr RouteId bills{"bills"};
inline constexpr RouteId accounts{"accounts"};
inline constexpr RouteId cards{"cards"};
inline constexpr RouteId planning{"planning"};
inline constexpr RouteId reports{"reports"};
inline constexpr RouteId categories{"categories"};
inline constexpr RouteId backup{"backup"};
inline constexpr RouteId settings{"settings"};
inline constexpr RouteId more{"more"};
}  // namespace routes

// Where the session's status sends a location; none when it stays.
std::optional<QString> redirectFor(SessionStatus status, const QString &location);

// The location's path without its query or fragment.
QString pathOf(const QString &location);

}  // namespace vorlek::app
