#pragma once

#include <QDialog>

namespace markora {

class TMeldForm : public QDialog {
    Q_OBJECT
public:
    explicit TMeldForm(QWidget* parent = nullptr);
};

} // namespace markora
