#pragma once

#include <QString>

#include <exception>

namespace vorlek::dev {

// The pt-BR text of a failure for the command line: the message of the application's own
// errors (SQLite's told by its code), a fixed text for any other. English texts, an error's
// detail or a library's, go to the debug output only.
QString failureMessage(const std::exception_ptr &failure);

}  // namespace vorlek::dev
