#include "app/Program.h"

#include "app/PrintDialogLayout.h"
#include "app/Startup.h"
#include "common/Language.h"
#include "common/PixelMemory.h"
#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "dialogs/MeldForm.h"
#include "palette/Glyphs.h"
#include "palette/ToolForm.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCapture.h"
#include "platform/Session.h"
#include "settings/SettingsVars.h"
#include "surface/ScreenForm.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace markora {

Forms::Forms() = default;
Forms::~Forms() {
    // The surface reads the tool window's state: it goes first.
    ScreenForm.reset();
    DruckForm.reset();
    InfoBox.reset();
    MeldForm.reset();
    EinstellungenForm.reset();
    ToolForm.reset();
}

TInfoBox& Forms::Info() {
    if (!InfoBox) {
        EinstellungenForm = std::make_unique<TEinstellungenForm>();
        InfoBox = std::make_unique<TInfoBox>();
        InstallSettingsAndTexts(*this);
        if (EnglishTexts) {
            InfoBox->ApplyTexts(Language::English);
            EinstellungenForm->ApplyTexts(Language::English);
        }
    }
    return *InfoBox;
}

TDruckForm& Forms::Druck() {
    if (!DruckForm) {
        InstallPrinting(*this);
        if (EnglishTexts) DruckForm->ApplyTexts(Language::English);
        PrintDialogLayout layout(*DruckForm);
        for (const auto& step : PrintLayoutBeforeDialog)
            step(layout);
        PrintLayoutBeforeDialog.clear();
    }
    return *DruckForm;
}

std::unique_ptr<Forms> CreateForms(ToolWindowServices services) {
    auto forms = std::make_unique<Forms>();
    forms->Host = std::make_unique<ProgramHost>(*forms);
    services.Host = forms->Host.get();
    forms->ToolForm = std::make_unique<TToolForm>(std::move(services));
    forms->MeldForm = std::make_unique<TMeldForm>();
    forms->ScreenForm = std::make_unique<TScreenForm>(forms->ToolForm->State());
    forms->ToolForm->AttachSurface(forms->ScreenForm.get());
    return forms;
}

namespace {

// The toolbar's and menu's glyphs, the surface's text box and the print
// dialog: made once the start-up is over, but never while a freeze is coming or
// under way, which they would hold up (the print dialog alone takes 100 ms
// and more to make on a busy machine, and timers run during the freeze's wait).
void PrepareWhatTheFirstPaintSkips(Forms& f) {
    QTimer::singleShot(kPrepareAfterStartMs, f.ToolForm.get(), [&f] {
        const TToolForm& tool = *f.ToolForm;
        if (tool.FirstActivation() || tool.FreezePending()) {
            PrepareWhatTheFirstPaintSkips(f);
            return;
        }
        DrawToolGlyphs();
        f.ScreenForm->PrepareTextBox();
        f.Druck();
    });
}

} // namespace

int RunProgram(int argc, char** argv) {
    const StartPlan plan = PlanStart(argc, argv);
    if (plan.ExitCode) return *plan.ExitCode;
    QtPlatformChoice platform; // read by the application object, then put back
    QApplication app(argc, argv);
    platform.Restore();
    // Before any window exists: one instance per user and desktop session.
    InstanceLock guard{QLatin1String(kInstanceLockName)};
    switch (guard.TryAcquire()) {
    case InstanceLock::Outcome::Acquired:
        break;
    case InstanceLock::Outcome::Held:
        if (plan.StartFrozen) return HandToStartingInstance(guard.Path());
        QMessageBox::information(nullptr, QStringLiteral("Markora"),
                                 QStringLiteral("Die Anwendung läuft bereits!"));
        return 0;
    case InstanceLock::Outcome::Failed: {
        // Not another instance: without the lock this start cannot tell, so it
        // does not run, and says what stands in the way.
        const QString text =
            QStringLiteral("Die Sperre gegen einen zweiten Start lässt sich nicht setzen:\n") +
            guard.Error();
        std::fputs(("markora: " + text + u'\n').toLocal8Bit().constData(), stderr);
        ShowErrorMessage(nullptr, QStringLiteral("Fehler"), text);
        return kExitLockFailed;
    }
    }
    QApplication::setApplicationName(QStringLiteral("Markora"));
    QApplication::setQuitOnLastWindowClosed(false); // the tool window's close ends the program
    // Compiled in, so the task bar and window switcher show it wherever the
    // program file lives.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/markora/markora.png")));

    auto capture = MakeSessionCapture();
    IScreenCapture* reader = capture.get();
    ToolWindowServices services;
    services.Capture = std::move(capture);
    services.Settings = &Settings(); // the variables ProgramHost loads and stores
    auto forms = CreateForms(std::move(services));
    TToolForm& tool = *forms->ToolForm;
    // The three screen-sized pictures of the first freeze (the original, the
    // undo snapshot, the drawing surface), the surface's window image and the
    // capture's memory, populated in background threads, so that the first
    // freeze is as quick as the later ones. The surface's window first: making
    // it takes round trips to the X server, which the capture's first read
    // then keeps busy for a while. A capture that reads the screen straight
    // into the original picture asks for the other two buffers before the
    // program asks for three, which then changes nothing.
    auto prepareCapture = [reader, done = std::make_shared<bool>(false)] {
        if (!std::exchange(*done, true)) reader->PrepareAhead();
    };
    auto prepareMemory = [f = forms.get(), prepareCapture,
                          done = std::make_shared<bool>(false)](bool freezeComing) {
        if (std::exchange(*done, true)) return;
        const ScreenMetrics m = PrimaryScreenMetrics();
        f->ScreenForm->PrepareBackingStore(m);
        // A freeze about to come reads the screen without the capture's
        // memory, which would keep the X server busy while the freeze waits
        // for it; the capture prepares once that freeze is over.
        if (!freezeComing) prepareCapture();
        PrepareBuffers(std::size_t(std::max(m.Width, 0)) * std::size_t(std::max(m.Height, 0)) *
                           sizeof(Pixel),
                       3);
    };
    if (plan.StartFrozen) tool.FreezeAtFirstActivation();
    // A start that freezes by itself is known for sure only once the settings
    // are read, at the first activation.
    QObject::connect(&tool, &TToolForm::FreezeComing, &tool,
                     [prepareMemory] { prepareMemory(true); });
    // A little after Done, so that the screen is given back first.
    QObject::connect(&tool, &TToolForm::FreezeEnded, &tool, [&tool, prepareCapture] {
        QTimer::singleShot(kPrepareAfterStartMs, &tool, prepareCapture);
    });
    const EndOnSignals endOnSignals(tool, *forms->Host);
    const auto listener = ListenForCommands(guard.Path(), tool);
    reader->SetParentWindow(&tool);
    tool.show();
    // The first activation runs once the message loop shows the main form, even
    // where no window manager ever activates it; the short delay lets a window
    // manager frame the window first, so that it is placed frame and all.
    QTimer::singleShot(200, &tool, [&tool] { tool.FormActivate(); });
    // Otherwise the memory once the start-up is over, before a Start that
    // comes early; and later what the first paint does not need.
    QTimer::singleShot(kPrepareAfterStartMs, &tool, [prepareMemory] { prepareMemory(false); });
    PrepareWhatTheFirstPaintSkips(*forms);
    return app.exec();
}

} // namespace markora
