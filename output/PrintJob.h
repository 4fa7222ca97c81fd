#pragma once

#include "output/ExportPorts.h"
#include "output/PrintPorts.h"

#include <functional>

namespace markora {

inline constexpr const char* kPrintWaitText = "Printing is beeing prepared.||Please wait.";
// Before the first freeze there is no picture. Printing a blank sheet would only
// waste paper, so the job refuses with the message Save and Copy give then.
inline constexpr const char* kNothingToPrintError = kNoPictureYetText;

// The program's own refusal, as opposed to a failure of the printing system.
class NothingToPrint : public PrintError {
  public:
    NothingToPrint() : PrintError(kNothingToPrintError) {}
};

// One print job: the picture on one page of the current printer, placed and
// sized by the dialog's fields, measured from the paper's edge.
class PrintJob {
  public:
    PrintJob(IPrinter& printer, IMessageWindow& wait) : printer_(printer), wait_(wait) {}

    // readFields is called once the wait window shows, so that the fields are
    // read as they are at that moment. Throws PrintError (or what the printer
    // layer throws) after the wait window has been hidden and any started job
    // dropped. A call while a job runs (the wait window's message processing can
    // let a second Print click in) fails with kPrintingBusyError and leaves the
    // running job and its wait window alone.
    void Run(const std::function<PrintFieldsCm()>& readFields, const QImage& picture);

    bool Running() const { return running_; }

  private:
    IPrinter& printer_;
    IMessageWindow& wait_;
    bool running_ = false;
};

} // namespace markora
