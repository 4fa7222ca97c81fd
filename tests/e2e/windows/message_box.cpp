// The reference for the second start's message: Qt's information box captioned
// "Markora" with "Die Anwendung läuft bereits!", drawn by the same Qt, fonts and
// Wine as the program's. Wine gives no way to read a Qt window's text from
// outside (Qt 6 answers only UI Automation, and Wine's MSAA bridge finds no
// object), so the test compares the two boxes' pixels instead.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("Markora"),
                             QStringLiteral("Die Anwendung läuft bereits!"));
    return 0;
}
