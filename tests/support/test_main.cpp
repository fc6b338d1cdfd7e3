#include <gtest/gtest.h>

#include "engine/uncaught_errors.h"

// One application object for every test binary, so that widget and event-loop tests can run
// anywhere; ctest sets the offscreen platform and the time zone. It is the program's own kind,
// so an error escaping an event handler behaves in tests as it does for the user.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vorlek::engine::GuardedApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
