/*
 * Splits a command line with the system's own parser and converts each argument from UTF-16 to
 * UTF-8.
 */
#include "runner/windows/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace vorlek::runner {

namespace {
// The longest command line the system passes on.
constexpr size_t longestText = 32767;
}  // namespace

std::string WideToUtf8(const wchar_t *text)
{
    if (text == nullptr) {
        return {};
    }
    const int length = static_cast<int>(wcsnlen(text, longestText));
    // This first call only measures. The length excludes the terminator, so the size does too: "é"
    // is one unit in and 2 bytes out. Empty text measures 0 and returns below.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr, nullptr) != size) {
        return {};
    }
    return utf8;
}

std::vector<std::string> SplitCommandLineArguments(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> result;
    // Index 0 is the program's path. An argument that fails to convert stays as empty text, so
    // later ones keep their positions.
    for (int i = 1; i < count; ++i) {
        result.push_back(WideToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return result;
}

std::vector<std::string> ReadCommandLineArguments()
{
    return SplitCommandLineArguments(GetCommandLineW());
}

}  // namespace vorlek::runner
