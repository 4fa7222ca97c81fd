#include "platform/Printer.h"

#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cmath>

#ifdef MARKORA_HAVE_CUPS
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace markora {

namespace {

#ifdef MARKORA_HAVE_CUPS
// libcups is opened when a port is first asked for rather than linked: loading
// it, with the TLS and Kerberos libraries it brings, costs several milliseconds
// at every start, before the tool window can show. Without it (or without one
// of the calls) the printer line just has no port.
struct CupsCalls {
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsGetOption) GetOption = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
};

const CupsCalls* Cups() {
    static const CupsCalls calls = [] {
        CupsCalls c;
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return c;
        c.GetNamedDest =
            reinterpret_cast<decltype(&cupsGetNamedDest)>(dlsym(lib, "cupsGetNamedDest"));
        c.GetOption = reinterpret_cast<decltype(&cupsGetOption)>(dlsym(lib, "cupsGetOption"));
        c.FreeDests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(lib, "cupsFreeDests"));
        return c;
    }();
    return calls.GetNamedDest && calls.GetOption && calls.FreeDests ? &calls : nullptr;
}
#endif

// Where the queue sends its jobs (the device URI, such as "usb://..." or
// "cups-pdf:/"): what a user knows as the printer's port.
QString PortOf(const QString& printerName) {
#ifdef MARKORA_HAVE_CUPS
    const CupsCalls* cups = Cups();
    if (!cups) return {};
    cups_dest_t* dest =
        cups->GetNamedDest(CUPS_HTTP_DEFAULT, printerName.toUtf8().constData(), nullptr);
    if (!dest) return {};
    const char* uri = cups->GetOption("device-uri", dest->num_options, dest->options);
    QString port = uri ? QString::fromUtf8(uri) : QString();
    cups->FreeDests(1, dest);
    return port;
#else
    (void)printerName;
    return {};
#endif
}

} // namespace

QtPrinter::QtPrinter() = default;

QtPrinter::~QtPrinter() {
    Abort();
}

QPrinter& QtPrinter::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool QtPrinter::HasPrinter() {
    if (chosen_ || painter_) return true;
    // Until the user picks one in the printer setup, the current printer is the
    // system's default, looked up each time, so that a default set while the
    // program runs is used. Qt would take some printer even when none is the
    // default; a job must not go to a printer nobody chose.
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (def.isNull() || def.printerName().isEmpty()) return false;
    if (!printer_ || printer_->printerName() != def.printerName())
        printer_ = std::make_unique<QPrinter>(def, QPrinter::HighResolution);
    return printer_->outputFormat() == QPrinter::NativeFormat;
}

PrinterIdentity QtPrinter::Current() {
    if (!HasPrinter()) return {};
    const QString name = printer_->printerName();
    return {name, QPrinterInfo::printerInfo(name).makeAndModel(), PortOf(name)};
}

void QtPrinter::BeginDoc(const QString& title) {
    if (painter_) throw PrintError(kPrintingBusyError);
    if (!HasPrinter()) throw PrintError(kNoPrinterError);
    printer_->setDocName(title);
    printer_->setFullPage(false);
    // Qt's page layout starts with margins of its own (10 pt) wherever the device
    // could print; the job places the picture from the paper's edge itself and
    // needs the origin at the corner of what the device can really reach.
    const QPageLayout layout = printer_->pageLayout();
    printer_->setPageMargins(layout.minimumMargins(), layout.units());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get()))
        throw PrintError("Der Druckauftrag kann nicht gestartet werden");
    painter_ = std::move(painter);
}

PrinterDeviceCaps QtPrinter::DeviceCaps() {
    QPrinter& p = Printer();
    const int dpi = p.resolution();
    // The painter's origin is the corner of the printable area, which BeginDoc
    // made the device's own; its distance from the paper's corner, in the
    // device's pixels, is the unprintable border.
    const QRectF paper = p.paperRect(QPrinter::DevicePixel);
    const QRectF page = p.pageRect(QPrinter::DevicePixel);
    return {dpi, dpi, static_cast<int>(std::lround(page.left() - paper.left())),
            static_cast<int>(std::lround(page.top() - paper.top()))};
}

void QtPrinter::SetMapping(const PageMapping& mapping) {
    if (!painter_) return;
    painter_->setTransform(QTransform::fromScale(mapping.PixelsPerUnitX, mapping.PixelsPerUnitY));
}

void QtPrinter::StretchPicture(const TRect& rect, const QImage& picture) {
    if (!painter_) return;
    // Sharp pixels as on the screen: no interpolation, and no lossy compression
    // of screen text and lines on the way to the spooler.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setRenderHint(QPainter::LosslessImageRendering, true);
    painter_->drawImage(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()), picture,
                        QRectF(picture.rect()));
}

void QtPrinter::EndDoc() {
    if (!painter_) return;
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended || printer_->printerState() == QPrinter::Error)
        throw PrintError("Der Druckauftrag konnte nicht an den Drucker übergeben werden");
}

void QtPrinter::Abort() {
    if (!painter_) return;
    printer_->abort();
    painter_->end();
    painter_.reset();
}

bool QtPrinter::Setup(QWidget* parent) {
    HasPrinter();
    QPrintDialog dialog(&Printer(), parent);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    // Choosing a printer, its paper and orientation; pages, copies and printing
    // to a file belong to no part of this setup.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen_ =
        !printer_->printerName().isEmpty() && printer_->outputFormat() == QPrinter::NativeFormat;
    return true;
}

} // namespace markora
