#pragma once

// Stand-ins for the tool window's services: messages that are written down
// instead of shown, and a host that counts what the window asked of it.

#include "palette/ToolForm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace markora::test {

// Each box as "kind|text": "error" is the program's own box (caption "Fehler"),
// "application" the default display of a failed command.
class RecordedMessages final : public IMessages {
  public:
    explicit RecordedMessages(QStringList& log) : log_(log) {}
    void ShowErrorBox(const std::string& text) override {
        log_ << QStringLiteral("error|") + QString::fromStdString(text);
    }
    void ShowApplicationError(const std::string& text) override {
        log_ << QStringLiteral("application|") + QString::fromStdString(text);
    }

  private:
    QStringList& log_;
};

class RecordingHost final : public IToolWindowHost {
  public:
    int loads = 0, texts = 0, saves = 0, printDialogs = 0, infoBoxes = 0;
    // Runs at each save, with the window as the program's settings see it.
    std::function<void(TToolForm&)> onSave;
    // Runs as the print dialog or the info box would open.
    std::function<void()> onDialog;

    void LoadSettings(TToolForm&) override { ++loads; }
    void ApplyInterfaceTexts(TToolForm&) override { ++texts; }
    void SaveSettings(TToolForm& tool) override {
        ++saves;
        if (onSave) onSave(tool);
    }
    void ShowPrintDialog() override {
        ++printDialogs;
        if (onDialog) onDialog();
    }
    void ShowInfoBox() override {
        ++infoBoxes;
        if (onDialog) onDialog();
    }
};

// A screen capture and recorded messages; the rest is the desktop's own.
inline ToolWindowServices ServicesWith(std::unique_ptr<IScreenCapture> capture,
                                       QStringList& messages, IToolWindowHost* host = nullptr) {
    ToolWindowServices services;
    services.Capture = std::move(capture);
    services.Messages = std::make_unique<RecordedMessages>(messages);
    services.Host = host;
    return services;
}

} // namespace markora::test
