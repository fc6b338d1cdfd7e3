#pragma once

// A small test harness: the Windows test program is cross-compiled, with no test framework.

#include <cstdio>

namespace vorlek::test {

struct Tally {
    int passed = 0;
    int failed = 0;
};

Tally &tally();

inline bool record(bool ok, const char *expression, const char *file, int line)
{
    if (ok) {
        ++tally().passed;
    } else {
        ++tally().failed;
        std::printf("FAILED %s:%d: %s\n", file, line, expression);
    }
    return ok;
}

}  // namespace vorlek::test

#define CHECK(condition) ::vorlek::test::record(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
