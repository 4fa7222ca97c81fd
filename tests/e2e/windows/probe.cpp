// A stand-in for the program while the harness is tried on its own: one
// 52 x 23 stay-on-top window with a button, at the top right of the primary
// screen, as the tool window opens. It takes the harness through Wine's start,
// the window manager, the screenshot and the staged DLLs without the program.
#include <QApplication>
#include <QPushButton>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton window(QStringLiteral("Start"));
    window.setWindowTitle(QStringLiteral("Markora probe"));
    window.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    window.setFixedSize(52, 23);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(screen.right() + 1 - window.frameGeometry().width(), screen.top());
    window.show();
    return app.exec();
}
