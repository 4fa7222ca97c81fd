/*
 * Gives each dialog its object name and two of them a window caption; the parent goes on to
 * QDialog, and nothing is shown yet.
 */
#include "dialogs/Shells.h"

namespace markora {

TEinstellungenForm::TEinstellungenForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EinstellungenForm"));
    setWindowTitle(QStringLiteral("Einstellungen"));
}

TMeldForm::TMeldForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MeldForm"));
}

TInfoBox::TInfoBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("Info"));
}

} // namespace markora
