#pragma once

#include "output/ExportPorts.h"

#include <QString>

class QWidget;

namespace markora {

// Modal error boxes with one OK button. ShowErrorBox is the program's own
// message (caption "Fehler", centred on the screen); ShowApplicationError is the
// default display of a failed command, captioned with the application's title
// (QGuiApplication::applicationDisplayName).
// The parent, if given (the tool window), keeps the box above the program's
// stay-on-top windows; the box is centred on the screen either way.
class QtMessages final : public IMessages {
  public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void ShowErrorBox(const std::string& text) override;
    void ShowApplicationError(const std::string& text) override;

  private:
    QWidget* parent_;
};

void ShowErrorMessage(QWidget* parent, const QString& caption, const QString& text);

// The wait cursor as Qt's override cursor, which every window of the program
// shows. Hide undoes one Show.
class QtWaitCursor final : public IWaitCursor {
  public:
    void Show() override;
    void Hide() override;
};

} // namespace markora
