#include "app/Program.h"

#include "app/InterfaceTexts.h"
#include "app/PrintDialogLayout.h"
#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "dialogs/MeldForm.h"
#include "palette/ToolForm.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "settings/SettingsStoreQt.h"
#include "settings/SettingsVars.h"
#include "surface/ScreenForm.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

// The program behind the tool window: the settings, the interface texts, the
// print dialog and the info box over the program's forms.

namespace markora {

namespace {

// The print dialog's fields as the settings file sees them, whether the dialog
// is made yet or not. Values set before it is made wait for it and then go
// through the dialog's own accessors in the order they came, so that its change
// handlers see them as they would have; reading one makes the dialog (only the
// close reads, long after the start-up).
class DeferredPrintLayout final : public IPrintLayout {
  public:
    explicit DeferredPrintLayout(Forms& forms) : forms_(forms) {}

    double Field(PrintField field) const override { return Made().Field(field); }
    bool SeitRatio() const override { return Made().SeitRatio(); }
    void SetField(PrintField field, double cm) override {
        Set([field, cm](IPrintLayout& l) { l.SetField(field, cm); });
    }
    void SetSeitRatio(bool keep) override {
        Set([keep](IPrintLayout& l) { l.SetSeitRatio(keep); });
    }

  private:
    PrintDialogLayout Made() const { return PrintDialogLayout(forms_.Druck()); }
    void Set(std::function<void(IPrintLayout&)> step) {
        if (forms_.DruckForm) {
            PrintDialogLayout layout(*forms_.DruckForm);
            step(layout);
        } else {
            forms_.PrintLayoutBeforeDialog.push_back(std::move(step));
        }
    }

    Forms& forms_;
};

} // namespace

// The tool window's part of the settings: its position, clamped to the screen,
// and the message when the close could not write them.
class ToolWindowSettings {
  public:
    ToolWindowSettings(Forms& forms, SettingsLocation where)
        : forms_(forms), file_(std::move(where)) {}

    void Load(TToolForm& tool) {
        DeferredPrintLayout print(forms_);
        WindowPosition pos{tool.x(), tool.y()};
        // Values of the wrong type are left out one by one; the program starts
        // with their defaults and the close writes proper ones.
        file_.Load({Settings(), &print, pos});
        loaded_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            pos = ClampToolWindowPosition(pos, g.x() + g.width(), g.y() + g.height(),
                                          tool.frameGeometry().width());
        }
        tool.move(pos.Left, pos.Top);
    }

    void Save(TToolForm& tool) {
        // A close before the first activation (SIGTERM during the start-up)
        // never read the file: writing the start values would throw away the
        // user's settings for nothing this run changed.
        if (!loaded_) return;
        DeferredPrintLayout print(forms_);
        // Not the top right of a screen frozen under the pointer, where the window
        // sits only until Done, but the place it goes back to.
        const QPoint place = tool.StoredPlace();
        WindowPosition pos{place.x(), place.y()};
        if (file_.Save({Settings(), &print, pos})) return;
        // The program ends anyway; the user learns that this run's choices are lost.
        QString text = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\n") +
                       file_.Location().Path;
        if (!file_.Problem().isEmpty()) text += u'\n' + file_.Problem();
        if (unattended_)
            std::fputs(("markora: " + text + u'\n').toLocal8Bit().constData(), stderr);
        else
            tool.Messages().ShowErrorBox(text.toStdString());
    }

    void EndUnattended() { unattended_ = true; }

  private:
    Forms& forms_;
    SettingsFileSession file_;
    bool loaded_ = false;
    bool unattended_ = false;
};

ProgramHost::ProgramHost(Forms& forms)
    : forms_(forms),
      settings_(std::make_unique<ToolWindowSettings>(forms, SettingsLocation::ForCurrentUser())) {}

ProgramHost::~ProgramHost() = default;

void ProgramHost::LoadSettings(TToolForm& tool) {
    settings_->Load(tool);
}

void ProgramHost::SaveSettings(TToolForm& tool) {
    settings_->Save(tool);
}

void ProgramHost::EndUnattended() {
    settings_->EndUnattended();
}

void ProgramHost::ApplyInterfaceTexts(TToolForm& tool) {
    forms_.EnglishTexts = true;
    markora::ApplyInterfaceTexts(
        tool, {forms_.InfoBox.get(), forms_.EinstellungenForm.get(), forms_.DruckForm.get()});
}

void ProgramHost::ShowInfoBox() {
    forms_.Info().exec();
}

void InstallSettingsAndTexts(Forms& forms) {
    TEinstellungenForm* einstellungen = forms.EinstellungenForm.get();
    // The dialog edits the settings in force: AutoOpen is read at the next start,
    // AutoClose at the next Done, ScreenUnderPointer at the next Start.
    einstellungen->Options = &Settings();
    TScreenForm* surface = forms.ScreenForm.get();
    // The pointer style holds at once, also over a frozen screen.
    einstellungen->OptionsStored = [surface] { surface->ApplyPointerStyle(); };
    forms.InfoBox->SettingsDialog = einstellungen;
}

// Printing

namespace {

// The print job's wait window is the program's message window.
class MeldFormWindow final : public IMessageWindow {
  public:
    explicit MeldFormWindow(TMeldForm& form) : form_(form) {}
    void ShowMessageText(const QString& text) override { form_.ShowMessageText(text); }
    void Hide() override { form_.hide(); }

  private:
    TMeldForm& form_;
};

} // namespace

void InstallPrinting(Forms& forms) {
    TScreenForm* surface = forms.ScreenForm.get();
    auto druck = std::make_unique<TDruckForm>(
        std::make_unique<QtPrinter>(), std::make_unique<MeldFormWindow>(*forms.MeldForm),
        std::make_unique<QtMessages>(),
        // A view of the surface picture, read when asked; no copy is kept.
        [surface] { return surface->Drawing().Picture().Image(); });
    forms.DruckForm = std::move(druck);
}

void ProgramHost::ShowPrintDialog() {
    forms_.Druck().exec();
}

} // namespace markora
