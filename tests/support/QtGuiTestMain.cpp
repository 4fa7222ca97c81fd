#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Text rendering needs a QGuiApplication; the offscreen platform gives one without
// a display, so these tests run anywhere.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
