#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace vorlek::app {

// The routing error page of a location that matches no route.
std::unique_ptr<QWidget> buildNotFoundPage(const QString &location);

}  // namespace vorlek::app
