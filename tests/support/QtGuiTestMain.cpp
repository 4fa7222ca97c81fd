#include <QFont>
#include <QGuiApplication>
#include <gtest/gtest.h>

// Text rendering needs a QGuiApplication; the offscreen platform gives one without
// a display, so these tests run anywhere.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The fonts the program names, as fontconfig resolves them on the Linux
    // machines; a run without fontconfig (the Windows build under Wine, with
    // the same font files) would otherwise draw them in whichever font comes
    // first.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
