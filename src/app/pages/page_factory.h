#pragma once

#include "app/pages/app_context.h"
#include "app/router/routes.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace vorlek::app {

// Builds the page of a matched route. The lock page is the session's, so the root hands its
// builder in; every other page is built here.
using LockPageBuilder = std::function<std::unique_ptr<QWidget>(AppContext &)>;

std::unique_ptr<QWidget> buildPage(const RouteMatch &route, AppContext &context, const LockPageBuilder &lockPage);

// The routing error page of a location that matches no route.
std::unique_ptr<QWidget> buildNotFoundPage(const QString &location);

}  // namespace vorlek::app
