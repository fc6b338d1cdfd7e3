#include <gtest/gtest.h>

#include <QApplication>

// One application object for every test binary, so that widget and event-loop tests can run
// anywhere; ctest sets the offscreen platform and the time zone.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
