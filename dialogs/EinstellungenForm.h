#pragma once

#include <QDialog>

namespace markora {

class TEinstellungenForm : public QDialog {
    Q_OBJECT
public:
    explicit TEinstellungenForm(QWidget* parent = nullptr);
};

} // namespace markora
