#pragma once

#include "output/PrintPorts.h"

#include <memory>

class QPainter;
class QPrinter;

namespace markora {

// The current printer over Qt's printing: the system's default printer at its
// full resolution, until the printer setup picks another. A job draws with
// a QPainter on it, origin at the printable area's corner.
class QtPrinter final : public IPrinter {
  public:
    QtPrinter();
    ~QtPrinter() override;

    PrinterIdentity Current() override;
    void BeginDoc(const QString& title) override;
    PrinterDeviceCaps DeviceCaps() override;
    void SetMapping(const PageMapping& mapping) override;
    void StretchPicture(const TRect& rect, const QImage& picture) override;
    void EndDoc() override;
    void Abort() override;
    bool Setup(QWidget* parent) override;

  private:
    QPrinter& Printer();
    bool HasPrinter();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool chosen_ = false; // picked in the printer setup rather than the default
};

} // namespace markora
