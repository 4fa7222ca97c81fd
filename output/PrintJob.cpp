#include "output/PrintJob.h"

namespace markora {

namespace {

struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
};

} // namespace

void PrintJob::Run(const std::function<PrintFieldsCm()>& readFields, const QImage& picture) {
    if (running_) throw PrintError(kPrintingBusyError);
    RunningFlag running(running_);

    wait_.ShowMessageText(QString::fromUtf8(kPrintWaitText));
    try {
        // Everything that can be refused is checked before the spooler sees a job.
        PrintUnits units = PrintFieldsToUnits(readFields());
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
            throw NothingToPrint();
        const PrinterIdentity current = printer_.Current();
        if (current.Unanswered) throw PrintError(kPrintServiceUnansweredError);
        if (current.DeviceName.isEmpty()) throw PrintError(kNoPrinterError);

        printer_.BeginDoc(QString());
        try {
            const PrinterDeviceCaps caps = printer_.DeviceCaps();
            printer_.SetMapping(SetPrinterMapping(caps));
            CompensatePrinterOffset(caps, units.Left, units.Top);
            printer_.StretchPicture(PrintTargetRect(units), picture);
            printer_.EndDoc();
        } catch (...) {
            // A half-drawn page is dropped rather than spooled, and the printer is
            // free again for the next job.
            printer_.Abort();
            throw;
        }
    } catch (...) {
        wait_.Hide();
        throw;
    }
    wait_.Hide();
}

} // namespace markora
