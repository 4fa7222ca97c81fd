#pragma once

#include "dialogs/DruckForm.h"

#include <memory>

namespace markora {

// Services for a real print dialog in tests that only read or write its fields
// and texts: no printer, no wait window, no boxes.
struct NoPrinter final : IPrinter {
    PrinterIdentity Current() override { return {}; }
    void BeginDoc(const QString&) override {}
    PrinterDeviceCaps DeviceCaps() override { return {600, 600, 0, 0}; }
    void SetMapping(const PageMapping&) override {}
    void StretchPicture(const TRect&, const QImage&) override {}
    void EndDoc() override {}
    void Abort() override {}
    bool Setup(QWidget*) override { return false; }
};

struct NoWait final : IMessageWindow {
    void ShowMessageText(const QString&) override {}
    void Hide() override {}
};

struct NoMessages final : IMessages {
    void ShowErrorBox(const std::string&) override {}
    void ShowApplicationError(const std::string&) override {}
};

} // namespace markora
