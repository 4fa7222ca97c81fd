#pragma once

#include "output/PrintPorts.h"

#include <memory>

class QPainter;
class QPrinter;

namespace markora {

// The current printer over Qt's printing: the system's default printer at its
// full resolution, until the printer setup picks another. A job draws with
// a QPainter on it, origin at the printable area's corner. Every call that asks
// the print scheduler gives up after a stall of a few seconds (CUPS's can stall;
// Windows' spooler answers at once or is not running).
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
    struct CurrentPrinter {
        QString Name; // empty: there is none
        bool Unanswered = false;
    };
    // The printer a job would go to now: the chosen one, else the system's
    // default.
    CurrentPrinter CurrentName();
    // Makes printer_ the named default unless one was chosen in the setup; false
    // when Qt cannot print to it.
    bool FollowDefault(const QString& name);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool chosen_ = false; // picked in the printer setup rather than the default
};

} // namespace markora
