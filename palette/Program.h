#pragma once

#include <QWidget>
#include <QString>

#include <memory>

namespace markora {

class TToolForm;
class TScreenForm;
class TDruckForm;
class TEinstellungenForm;
class TMeldForm;
class TInfoBox;
class IScreenCapture;

// The six forms, created in this order at start and alive until the program ends.
struct Forms {
    std::unique_ptr<TToolForm> ToolForm;
    std::unique_ptr<TEinstellungenForm> EinstellungenForm;
    std::unique_ptr<TMeldForm> MeldForm;
    std::unique_ptr<TScreenForm> ScreenForm;
    std::unique_ptr<TInfoBox> InfoBox;
    std::unique_ptr<TDruckForm> DruckForm;

    Forms();
    ~Forms();
};

std::unique_ptr<Forms> CreateForms(std::unique_ptr<IScreenCapture> capture);

// Creates the print dialog and hooks the print command into the tool window.
void InstallPrinting(Forms& forms);
// Hooks the settings store, the settings dialog, the info box and the interface
// texts into the tool window. Runs after InstallPrinting: the settings include
// the print dialog's fields.
void InstallSettingsAndTexts(Forms& forms);

// The whole program: guard, forms, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace markora
