#include "platform/Printer.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <optional>

#ifdef MARKORA_HAVE_CUPS
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace markora {

namespace {

#ifdef MARKORA_HAVE_CUPS
// libcups is opened when the printer is first asked for rather than linked:
// loading it, with the TLS and Kerberos libraries it brings, costs several
// milliseconds at every start, before the tool window can show. Without it (or
// without one of the first three calls) the printer comes from Qt alone, with
// no port and no bound on the scheduler's answers.
struct CupsCalls {
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsGetOption) GetOption = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
    // The calling thread's default connection, the one Qt's printing uses too.
    // libcups exports it without declaring it in a header.
    http_t* (*Connect)() = nullptr;
    decltype(&httpSetTimeout) SetTimeout = nullptr;
    decltype(&cupsLastError) LastError = nullptr;
    // Also exported without a header; sets what cupsLastError reports.
    void (*SetError)(ipp_status_t, const char*, int) = nullptr;
    decltype(&cupsSetServer) SetServer = nullptr;
    decltype(&cupsGetJobs2) GetJobs = nullptr;
    decltype(&cupsFreeJobs) FreeJobs = nullptr;
};

template <typename F> void Load(void* lib, F& call, const char* name) {
    call = reinterpret_cast<F>(dlsym(lib, name));
}

const CupsCalls* Cups() {
    static const CupsCalls calls = [] {
        CupsCalls c;
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return c;
        Load(lib, c.GetNamedDest, "cupsGetNamedDest");
        Load(lib, c.GetOption, "cupsGetOption");
        Load(lib, c.FreeDests, "cupsFreeDests");
        Load(lib, c.Connect, "_cupsConnect");
        Load(lib, c.SetTimeout, "httpSetTimeout");
        Load(lib, c.LastError, "cupsLastError");
        Load(lib, c.SetError, "_cupsSetError");
        Load(lib, c.SetServer, "cupsSetServer");
        Load(lib, c.GetJobs, "cupsGetJobs2");
        Load(lib, c.FreeJobs, "cupsFreeJobs");
        return c;
    }();
    return calls.GetNamedDest && calls.GetOption && calls.FreeDests ? &calls : nullptr;
}

// libcups waits without end for a scheduler that took the connection but does
// not answer (a stopped cupsd), and Qt asks it on the GUI thread. Every command
// that reaches the scheduler first arms this thread's default connection: it
// then asks KeepWaiting after every kWaitStep without data, which goes on until
// one stall has lasted kStallLimit. After that it gives up on every further
// wait at once, until the next command arms it again, so that the many
// requests Qt makes for one printer cost one stall and not one each.
using Clock = std::chrono::steady_clock;
constexpr auto kWaitStep = std::chrono::milliseconds(250);
constexpr double kWaitStepSeconds = std::chrono::duration<double>(kWaitStep).count();
constexpr auto kStallLimit = std::chrono::seconds(2);
constexpr auto kJobWatch = std::chrono::milliseconds(1500);
constexpr auto kJobPoll = std::chrono::milliseconds(100);

struct StallWatch {
    Clock::time_point StallStart{}, LastAsked{};
    bool GaveUp = false;
};
thread_local StallWatch tStall;

int KeepWaiting(http_t*, void*) {
    const Clock::time_point now = Clock::now();
    // Asked again one step after the last time: the same stall goes on.
    if (now - tStall.LastAsked > kWaitStep + kWaitStep / 2) tStall.StallStart = now - kWaitStep;
    tStall.LastAsked = now;
    if (now - tStall.StallStart >= kStallLimit) tStall.GaveUp = true;
    return tStall.GaveUp ? 0 : 1;
}

void ArmSchedulerWaits() {
    const CupsCalls* cups = Cups();
    // A connection given up on may still get the late answer to the request it
    // gave up, which the next request would read as its own: start afresh.
    if (tStall.GaveUp && cups && cups->SetServer) cups->SetServer(nullptr);
    tStall = {};
    if (!cups || !cups->Connect || !cups->SetTimeout) return;
    // A scheduler that is not there at all refuses the connection at once.
    if (http_t* http = cups->Connect())
        cups->SetTimeout(http, kWaitStepSeconds, KeepWaiting, nullptr);
}

bool SchedulerGaveUp() {
    return tStall.GaveUp;
}

// Set before a job is handed over, so that a job Qt never sent counts as
// failed: only the scheduler's answer to the job replaces it.
void MarkJobUnsent() {
    const CupsCalls* cups = Cups();
    if (cups && cups->SetError) cups->SetError(IPP_STATUS_ERROR_INTERNAL, nullptr, 0);
}

// What the scheduler answered to the last request of this thread: for a job,
// whether it took it.
ipp_status_t LastSchedulerAnswer() {
    const CupsCalls* cups = Cups();
    return cups && cups->LastError ? cups->LastError() : IPP_STATUS_OK;
}

// This user's newest job on the queue (the one just handed over, whose number
// Qt keeps to itself), as the scheduler lists it.
struct JobLook {
    bool Answered = false;             // false: the scheduler could not be asked
    std::optional<ipp_jstate_t> State; // none: not listed
};

JobLook NewestJob(const QByteArray& queue, int& id) {
    const CupsCalls* cups = Cups();
    ArmSchedulerWaits();
    cups_job_t* jobs = nullptr;
    const int n = cups->GetJobs(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ALL);
    JobLook look;
    if (n < 0) return look;
    look.Answered = true;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        if (id != 0 ? jobs[i].id == id : jobs[i].id > found) {
            found = jobs[i].id;
            look.State = jobs[i].state;
        }
    }
    cups->FreeJobs(n, jobs);
    if (id == 0) id = found;
    return look;
}

// A scheduler that took the job can still lose it at once: killed, or a filter
// that fails. A short watch after the handover turns that into a message rather
// than a silent nothing. A job still queued or printing when the watch ends is
// the scheduler's to finish, as a real printer may take minutes; so printing
// costs at most kJobWatch more, and a PDF queue that is done at once less.
void WatchHandedOverJob(const QString& printerName) {
    const CupsCalls* cups = Cups();
    if (!cups || !cups->GetJobs || !cups->FreeJobs) return;
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const Clock::time_point until = Clock::now() + kJobWatch;
    int id = 0;
    for (;;) {
        const JobLook look = NewestJob(queue, id);
        if (SchedulerGaveUp()) throw PrintError(kPrintServiceUnansweredError);
        if (!look.Answered) throw PrintError(kJobLostError);
        // A job no longer listed has left the queue: a scheduler that keeps no
        // history forgets a job as soon as it is done.
        if (!look.State || *look.State == IPP_JSTATE_COMPLETED) return;
        if (*look.State == IPP_JSTATE_CANCELED || *look.State == IPP_JSTATE_ABORTED)
            throw PrintError(kJobAbortedError);
        if (Clock::now() >= until) return;
        // The program stays awake meanwhile, as while a page is spooled.
        QEventLoop pause;
        QTimer::singleShot(kJobPoll, &pause, &QEventLoop::quit);
        pause.exec();
    }
}
#else
void ArmSchedulerWaits() {}
bool SchedulerGaveUp() {
    return false;
}
#endif

// One queue as the scheduler describes it; an empty name asks for the default.
struct QueueInfo {
    QString Name; // empty: no such queue, or no default
    QString MakeAndModel;
    QString Port; // the device URI, such as "usb://..." or "cups-pdf:/"
    bool Unanswered = false;
};

QueueInfo QueryQueue(const QString& name) {
    QueueInfo q;
#ifdef MARKORA_HAVE_CUPS
    if (const CupsCalls* cups = Cups()) {
        ArmSchedulerWaits();
        // Qt names an instance "queue/instance".
        const QByteArray full = name.toUtf8();
        const qsizetype slash = full.indexOf('/');
        const QByteArray queue = slash < 0 ? full : full.left(slash);
        const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
        cups_dest_t* dest =
            cups->GetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : queue.constData(),
                               instance.isEmpty() ? nullptr : instance.constData());
        q.Unanswered = SchedulerGaveUp();
        if (!dest) return q;
        q.Name = QString::fromUtf8(dest->name);
        if (dest->instance) q.Name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
        const auto option = [&](const char* key) {
            const char* v = cups->GetOption(key, dest->num_options, dest->options);
            return v ? QString::fromUtf8(v) : QString();
        };
        q.MakeAndModel = option("printer-make-and-model");
        q.Port = option("device-uri");
        cups->FreeDests(1, dest);
        return q;
    }
#endif
    const QPrinterInfo info =
        name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) return q;
    q.Name = info.printerName();
    q.MakeAndModel = info.makeAndModel();
    return q;
}

} // namespace

// Until the user picks one in the printer setup, the current printer is the
// system's default, looked up each time, so that a default set while the
// program runs is used. Qt would take some printer even when none is the
// default; a job must not go to a printer nobody chose.
QtPrinter::CurrentPrinter QtPrinter::CurrentName() {
    if (chosen_) return {printer_->printerName(), false};
    const QueueInfo def = QueryQueue({});
    return {def.Name, def.Unanswered};
}

bool QtPrinter::FollowDefault(const QString& name) {
    if (!chosen_ && (!printer_ || printer_->printerName() != name)) {
        ArmSchedulerWaits();
        printer_ =
            std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    }
    return printer_->outputFormat() == QPrinter::NativeFormat;
}

PrinterIdentity QtPrinter::Current() {
    PrinterIdentity unanswered;
    unanswered.Unanswered = true;
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) return unanswered;
    if (current.Name.isEmpty()) return {};
    const QueueInfo q = QueryQueue(current.Name);
    if (q.Unanswered) return unanswered;
    return {current.Name, q.MakeAndModel, q.Port};
}

void QtPrinter::BeginDoc(const QString& title) {
    if (painter_) throw PrintError(kPrintingBusyError);
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) throw PrintError(kPrintServiceUnansweredError);
    if (current.Name.isEmpty() || !FollowDefault(current.Name)) {
        if (SchedulerGaveUp()) throw PrintError(kPrintServiceUnansweredError);
        throw PrintError(kNoPrinterError);
    }
    ArmSchedulerWaits();
    printer_->setDocName(title);
    printer_->setFullPage(false);
    // Qt's page layout starts with margins of its own (10 pt) wherever the device
    // could print; the job places the picture from the paper's edge itself and
    // needs the origin at the corner of what the device can really reach.
    const QPageLayout layout = printer_->pageLayout();
    printer_->setPageMargins(layout.minimumMargins(), layout.units());
    auto painter = std::make_unique<QPainter>();
    const bool begun = painter->begin(printer_.get());
    if (begun && SchedulerGaveUp()) {
        printer_->abort();
        painter->end();
    }
    if (SchedulerGaveUp()) throw PrintError(kPrintServiceUnansweredError);
    if (!begun) throw PrintError(kJobNotStartedError);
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

void QtPrinter::EndDoc() {
    if (!painter_) return;
    const QString name = printer_->printerName();
    ArmSchedulerWaits();
#ifdef MARKORA_HAVE_CUPS
    MarkJobUnsent();
#endif
    // Qt hands the page to the scheduler here and keeps its answer to itself.
    const bool ended = painter_->end();
    painter_.reset();
    if (SchedulerGaveUp()) throw PrintError(kPrintServiceUnansweredError);
    if (!ended || printer_->printerState() == QPrinter::Error)
        throw PrintError(kJobNotHandedOverError);
#ifdef MARKORA_HAVE_CUPS
    if (printer_->outputFormat() == QPrinter::NativeFormat) {
        const ipp_status_t answer = LastSchedulerAnswer();
        if (answer == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            throw PrintError(PrinterRefusesJobsError(name.toStdString()));
        if (answer > IPP_STATUS_OK_CONFLICTING) throw PrintError(kJobNotHandedOverError);
        WatchHandedOverJob(name);
    }
#endif
}

bool QtPrinter::Setup(QWidget* parent) {
    // The setup changes the printer an open job draws on.
    if (painter_) throw PrintError(kPrintingBusyError);
    const CurrentPrinter current = CurrentName();
    if (current.Unanswered) throw PrintError(kPrintServiceUnansweredError);
    if (!current.Name.isEmpty()) FollowDefault(current.Name);
    ArmSchedulerWaits();
    QPrintDialog dialog(&Printer(), parent);
    // A dialog made from half the answers would offer printers and papers that
    // may not be there.
    if (SchedulerGaveUp()) throw PrintError(kPrintServiceUnansweredError);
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
