// GoogleTest's entry point inside a QApplication, so that tests can show widgets, click them
// and run the event loop. The platform plugin comes from the environment (offscreen in ctest).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
