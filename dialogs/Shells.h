#pragma once

#include <QDialog>

namespace markora {

// Dialog windows created at start, hidden until asked for. Their contents grow
// in their own files; until then they are plain dialogs with their captions.
class TEinstellungenForm : public QDialog {
    Q_OBJECT
public:
    explicit TEinstellungenForm(QWidget* parent = nullptr);
};

class TMeldForm : public QDialog {
    Q_OBJECT
public:
    explicit TMeldForm(QWidget* parent = nullptr);
};

class TInfoBox : public QDialog {
    Q_OBJECT
public:
    explicit TInfoBox(QWidget* parent = nullptr);
};

} // namespace markora
