#include "dialogs/EinstellungenForm.h"

namespace markora {

TEinstellungenForm::TEinstellungenForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EinstellungenForm"));
    setWindowTitle(QStringLiteral("Einstellungen"));
}

} // namespace markora
