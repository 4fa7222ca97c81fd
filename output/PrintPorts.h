#pragma once

#include "output/PrintLayout.h"

#include <QImage>
#include <QString>

class QWidget;

namespace markora {

// What the print dialog and the print job need from the desktop. The real
// printer is QtPrinter in platform/; tests hand in fakes.

struct PrinterIdentity {
    QString DeviceName; // empty: there is no current printer
    QString DriverName;
    QString Port;
    // The printing system did not answer in time: which printer is current is
    // not known, and no job can reach it now.
    bool Unanswered = false;
};

class IPrinter {
  public:
    virtual ~IPrinter() = default;
    // The printer a job would go to now. Returns within a few seconds also when
    // the printing system does not answer (then Unanswered).
    virtual PrinterIdentity Current() = 0;
    // Opens a document with the title on the current printer and starts its only
    // page. Throws PrintError when no job can be started.
    virtual void BeginDoc(const QString& title) = 0;
    // Resolution and unprintable border of the open job's printer.
    virtual PrinterDeviceCaps DeviceCaps() = 0;
    // From here on, drawing coordinates are page units of the mapping.
    virtual void SetMapping(const PageMapping& mapping) = 0;
    // Draws the whole picture stretched into rect (page units), pixel for pixel
    // without smoothing; the driver does the scaling.
    virtual void StretchPicture(const TRect& rect, const QImage& picture) = 0;
    // Closes the page and the document and hands it to the spooler. Throws
    // PrintError when the spooler did not take it, refused it or did not answer.
    virtual void EndDoc() = 0;
    // Drops an open job without printing it; harmless when none is open.
    virtual void Abort() = 0;
    // The system's printer setup, modal; a confirmed choice becomes the current
    // printer with its paper and orientation. True when confirmed. Throws
    // PrintError, showing nothing, when the printing system does not answer or a
    // job is open.
    virtual bool Setup(QWidget* parent) = 0;
};

// The stay-on-top wait window.
class IMessageWindow {
  public:
    virtual ~IMessageWindow() = default;
    // Returns when the text is on the screen.
    virtual void ShowMessageText(const QString& text) = 0;
    virtual void Hide() = 0;
};

} // namespace markora
