#pragma once

#include <QDialog>

namespace markora {

class TInfoBox : public QDialog {
    Q_OBJECT
public:
    explicit TInfoBox(QWidget* parent = nullptr);
};

} // namespace markora
