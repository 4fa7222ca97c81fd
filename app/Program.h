#pragma once

#include "palette/ToolWindowServices.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace markora {

class TToolForm;
class TScreenForm;
class TDruckForm;
class TEinstellungenForm;
class TMeldForm;
class TInfoBox;
struct Forms;
class ToolWindowSettings;
class IPrintLayout;

// The tool window's host in the program: the settings file of the current user,
// the interface texts, the print dialog and the info box. It reaches the forms
// only when asked, so it is made before them.
class ProgramHost final : public IToolWindowHost {
  public:
    explicit ProgramHost(Forms& forms);
    ~ProgramHost() override;

    void LoadSettings(TToolForm& tool) override;        // SettingsWiring.cpp
    void ApplyInterfaceTexts(TToolForm& tool) override; // SettingsWiring.cpp
    void SaveSettings(TToolForm& tool) override;        // SettingsWiring.cpp
    void ShowPrintDialog() override;                    // PrintWiring.cpp
    void ShowInfoBox() override;                        // SettingsWiring.cpp
    // The program ends with nobody there to confirm a message (SIGTERM at a
    // logout): a failed write of the settings goes to stderr instead of a box.
    void EndUnattended(); // SettingsWiring.cpp

  private:
    Forms& forms_;
    std::unique_ptr<ToolWindowSettings> settings_;
};

// The six forms, alive until the program ends. The tool window, message window
// and surface are created at start; the info box and the settings dialog it
// opens only when first asked for, and the print dialog then or once the
// start-up is over, so that the tool window's first paint does not wait for them.
struct Forms {
    std::unique_ptr<ProgramHost> Host; // outlives the forms
    std::unique_ptr<TToolForm> ToolForm;
    std::unique_ptr<TEinstellungenForm> EinstellungenForm; // made by Info()
    std::unique_ptr<TMeldForm> MeldForm;
    std::unique_ptr<TScreenForm> ScreenForm;
    std::unique_ptr<TInfoBox> InfoBox;     // made by Info()
    std::unique_ptr<TDruckForm> DruckForm; // made by Druck()
    // What the settings file set on the print dialog's fields before the dialog
    // was made, in the order it came; Druck() hands it on.
    std::vector<std::function<void(IPrintLayout&)>> PrintLayoutBeforeDialog;
    // Set once the interface texts are on; a form made later gets them too.
    bool EnglishTexts = false;

    // The info box, with the settings dialog, made and connected at the first call.
    TInfoBox& Info();
    // The print dialog, made at the first call with the texts and the fields
    // set so far.
    TDruckForm& Druck();

    Forms();
    ~Forms();
};

// The tool window gets the services given and the program's host; the desktop
// services not given are its own.
std::unique_ptr<Forms> CreateForms(ToolWindowServices services);

// Creates the print dialog.
void InstallPrinting(Forms& forms);
// Connects the settings dialog and the info box, once made, to the settings.
void InstallSettingsAndTexts(Forms& forms);

// The whole program: guard, forms, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace markora
