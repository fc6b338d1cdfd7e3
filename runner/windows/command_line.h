#pragma once

#include <string>
#include <vector>

namespace vorlek::runner {

// UTF-16 to UTF-8; null, empty or invalid text (an unpaired surrogate) gives empty text.
std::string WideToUtf8(const wchar_t *text);

// The process's arguments as UTF-8, without the program's own path.
std::vector<std::string> ReadCommandLineArguments();

// The same for a given command line, split as the system splits it.
std::vector<std::string> SplitCommandLineArguments(const wchar_t *commandLine);

}  // namespace vorlek::runner
