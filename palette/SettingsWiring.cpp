#include "palette/Program.h"

#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "palette/InterfaceTexts.h"
#include "palette/PrintDialogLayout.h"
#include "palette/SettingsStoreQt.h"
#include "palette/SettingsVars.h"
#include "palette/ToolForm.h"
#include "surface/ScreenForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace markora {

// The tool window's part of the settings: its position, clamped to the screen,
// and the message when the close could not write them.
class ToolWindowSettings {
  public:
    ToolWindowSettings(Forms& forms, SettingsLocation where)
        : forms_(forms), file_(std::move(where)) {}

    void Load(TToolForm& tool) {
        const std::unique_ptr<PrintDialogLayout> print = PrintFields();
        WindowPosition pos{tool.x(), tool.y()};
        // Values of the wrong type are left out one by one; the program starts
        // with their defaults and the close writes proper ones.
        file_.Load({Settings(), print.get(), pos});
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            pos = ClampToolWindowPosition(pos, g.x() + g.width(), g.y() + g.height(),
                                          tool.frameGeometry().width());
        }
        tool.move(pos.Left, pos.Top);
    }

    void Save(TToolForm& tool) {
        const std::unique_ptr<PrintDialogLayout> print = PrintFields();
        // Not the top right of a screen frozen under the pointer, where the window
        // sits only until Done, but the place it goes back to.
        const QPoint place = tool.StoredPlace();
        WindowPosition pos{place.x(), place.y()};
        // The program ends anyway; the user learns that this run's choices are lost.
        if (!file_.Save({Settings(), print.get(), pos}))
            tool.Messages().ShowErrorBox(
                (QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\n") +
                 file_.Location().Path)
                    .toStdString());
    }

  private:
    std::unique_ptr<PrintDialogLayout> PrintFields() const {
        if (!forms_.DruckForm) return nullptr;
        return std::make_unique<PrintDialogLayout>(*forms_.DruckForm);
    }

    Forms& forms_;
    SettingsFileSession file_;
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
    einstellungen->CurrentOptions = [] {
        const SettingsVariables& s = Settings();
        return PointerAndStartOptions{s.MauszeigerMode, s.AutoOpen, s.AutoClose,
                                      s.ScreenUnderPointer};
    };

    TInfoBox* info = forms.InfoBox.get();
    TScreenForm* surface = forms.ScreenForm.get();
    info->SettingsDialog = einstellungen;
    info->StoreOptions = [surface](const PointerAndStartOptions& chosen) {
        Settings().MauszeigerMode = chosen.MauszeigerMode;
        // The pointer style holds at once, also over a frozen screen.
        surface->ApplyPointerStyle();
        Settings().AutoOpen = chosen.AutoOpen;                     // read at the next start
        Settings().AutoClose = chosen.AutoClose;                   // read at the next Done
        Settings().ScreenUnderPointer = chosen.ScreenUnderPointer; // read at the next Start
    };
}

} // namespace markora
