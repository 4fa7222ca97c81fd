#include "dialogs/MeldForm.h"

namespace markora {

TMeldForm::TMeldForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MeldForm"));
}

} // namespace markora
