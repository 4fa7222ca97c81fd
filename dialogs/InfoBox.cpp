#include "dialogs/InfoBox.h"

namespace markora {

TInfoBox::TInfoBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("Info"));
}

} // namespace markora
