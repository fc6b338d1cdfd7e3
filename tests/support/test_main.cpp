#include <gtest/gtest.h>

#include "engine/uncaught_errors.h"

#include <QThreadPool>

// One application object for every test binary, so that widget and event-loop tests can run
// anywhere; ctest sets the offscreen platform and the time zone. It is the program's own kind,
// so an error escaping an event handler behaves in tests as it does for the user.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vorlek::engine::GuardedApplication application(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // The pool's threads (key derivation runs there) end now, while OpenSSL still frees the
    // error state each thread kept: once its own clean-up at exit has run, a thread that ends
    // later loses it, which the leak checker would report.
    QThreadPool::globalInstance()->waitForDone();
    return failed;
}
