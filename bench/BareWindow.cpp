// The reference for the program's start-up time: a bare Qt 6 program that shows
// one 52 x 23 stay-on-top tool window with a button, nothing else.
#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("Start"));
    button.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    button.setFixedSize(52, 23);
    button.show();
    return app.exec();
}
