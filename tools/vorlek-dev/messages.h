#pragma once

#include <QString>

#include <exception>

namespace vorlek::dev {

// The pt-BR text of a failure for the command line. The application's own errors keep their
// texts; SQLite's and the libraries' English texts never reach the user: a SQLite error is told
// by its code, a refused row and any other failure by a fixed text.
QString failureMessage(const std::exception_ptr &failure);

}  // namespace vorlek::dev
