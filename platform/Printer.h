#pragma once

#include "output/PrintPorts.h"

#include <memory>

class QPainter;
class QPrinter;

namespace markora {

// The current printer over Qt's printing: at first use the system's default
// printer at its full resolution; the printer setup switches it. A job draws with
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
};

} // namespace markora
