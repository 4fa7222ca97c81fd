#include "platform/Printer.h"

#include "platform/windows/PrinterOrigin.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <windows.h>
#include <winspool.h>

#include <cmath>
#include <string>
#include <vector>

namespace markora {

namespace {

// The print spooler is a service of the local machine: it answers at once, or
// it is not running at all, which its callers see as this error.
bool SpoolerAway(DWORD error) {
    return error == RPC_S_SERVER_UNAVAILABLE || error == RPC_S_CALL_FAILED;
}

// One printer as the spooler describes it.
struct QueueInfo {
    bool Found = false;
    bool Unanswered = false;
    QString Driver;
    QString Port; // such as "LPT1:" or "USB001"; several are joined by ","
};

QueueInfo QueryQueue(const QString& name) {
    QueueInfo q;
    std::wstring wide = name.toStdWString();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(wide.data(), &printer, nullptr)) {
        q.Unanswered = SpoolerAway(GetLastError());
        return q;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed > 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        q.Found = true;
        if (info->pDriverName) q.Driver = QString::fromWCharArray(info->pDriverName);
        if (info->pPortName) q.Port = QString::fromWCharArray(info->pPortName);
    } else {
        q.Unanswered = SpoolerAway(GetLastError());
    }
    ClosePrinter(printer);
    return q;
}

struct DefaultLookup {
    QString Name; // empty: there is none
    bool Unanswered = false;
};

// The user's default printer, as the spooler names it. Qt's own lookup asks
// the same, but cannot tell "none" from a spooler that is not running.
DefaultLookup DefaultPrinter() {
    DWORD size = 0;
    if (!GetDefaultPrinterW(nullptr, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {{}, SpoolerAway(GetLastError())};
    std::wstring name(size, L'\0');
    if (size == 0 || !GetDefaultPrinterW(name.data(), &size))
        return {{}, SpoolerAway(GetLastError())};
    name.resize(std::wcslen(name.c_str()));
    return {QString::fromStdWString(name), false};
}

} // namespace

PrinterDeviceCaps WindowsDeviceCaps(const QPageLayout& layout, int dpiX, int dpiY) {
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    return {dpiX, dpiY, static_cast<int>(std::lround(margins.left() / 25.4 * dpiX)),
            static_cast<int>(std::lround(margins.top() / 25.4 * dpiY))};
}

// Until the user picks one in the printer setup, the current printer is the
// user's default, looked up each time, so that a default set while the program
// runs is used. Qt would take the first printer when none is the default; a job
// must not go to a printer nobody chose. A default that names a printer since
// deleted counts as none.
QtPrinter::CurrentPrinter QtPrinter::CurrentName() {
    if (chosen_) return {printer_->printerName(), false};
    const DefaultLookup def = DefaultPrinter();
    if (def.Name.isEmpty()) return {{}, def.Unanswered};
    const QueueInfo q = QueryQueue(def.Name);
    if (q.Unanswered) return {{}, true};
    return {q.Found ? def.Name : QString(), false};
}

bool QtPrinter::FollowDefault(const QString& name) {
    if (!chosen_ && (!printer_ || printer_->printerName() != name))
        printer_ =
            std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // Qt falls back to another printer, or to writing a PDF file, for a printer
    // it cannot open.
    return printer_->outputFormat() == QPrinter::NativeFormat && printer_->printerName() == name;
}

PrinterIdentity QtPrinter::Current() {
    PrinterIdentity unanswered;
    unanswered.Unanswered = true;
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) return unanswered;
    if (current.Name.isEmpty()) return {};
    const QueueInfo q = QueryQueue(current.Name);
    if (q.Unanswered) return unanswered;
    return {current.Name, q.Driver, q.Port};
}

void QtPrinter::BeginDoc(const QString& title) {
    if (painter_) throw PrintError(kPrintingBusyError);
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) throw PrintError(kPrintServiceUnansweredError);
    if (current.Name.isEmpty() || !FollowDefault(current.Name)) throw PrintError(kNoPrinterError);
    // Qt's Windows engine hands the spooler "document1" for an empty title.
    printer_->setDocName(title);
    printer_->setFullPage(false);
    // Qt's page layout starts with margins of its own (10 pt) wherever the device
    // could print; the job places the picture from the paper's edge itself and
    // needs the origin at the corner of what the device can really reach.
    const QPageLayout layout = printer_->pageLayout();
    printer_->setPageMargins(layout.minimumMargins(), layout.units());
    auto painter = std::make_unique<QPainter>();
    // StartDoc or StartPage refused by the spooler, or a printer whose device
    // context could not be made.
    if (!painter->begin(printer_.get())) throw PrintError(kJobNotStartedError);
    painter_ = std::move(painter);
}

// Qt's resolution() is the device's vertical one only, which it also uses for
// paperRect and pageRect in device pixels; its engine draws in the device's
// pixels on each axis, so the job's mapping takes both of the device's own
// (physicalDpiX/Y are LOGPIXELSX/Y of the job's device context) and measures
// the border the way the engine places its origin.
PrinterDeviceCaps QtPrinter::DeviceCaps() {
    QPrinter& p = Printer();
    return WindowsDeviceCaps(p.pageLayout(), p.physicalDpiX(), p.physicalDpiY());
}

void QtPrinter::EndDoc() {
    if (!painter_) return;
    // Qt ends the page and the document here; a spooler that fails EndDoc is
    // only warned about by Qt, so the job counts as handed over then.
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended || printer_->printerState() == QPrinter::Error)
        throw PrintError(kJobNotHandedOverError);
}

bool QtPrinter::Setup(QWidget* parent) {
    // The setup changes the printer an open job draws on.
    if (painter_) throw PrintError(kPrintingBusyError);
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) throw PrintError(kPrintServiceUnansweredError);
    // Qt's Windows dialog shows nothing at all for a printer it cannot open;
    // with no printer installed the message says why the setup does not come up.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) throw PrintError(kNoPrinterError);
    if (!current.Name.isEmpty()) FollowDefault(current.Name);
    // The system's own dialog: printer, its paper and orientation (its
    // Preferences); pages, copies and printing to a file belong to no part of
    // this setup.
    QPrintDialog dialog(&Printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen_ =
        !printer_->printerName().isEmpty() && printer_->outputFormat() == QPrinter::NativeFormat;
    return true;
}

} // namespace markora
