#pragma once

#include "output/ExportPorts.h"
#include "platform/ScreenCapture.h"

#include <memory>

namespace markora {

class QtSaveDialog;
class TToolForm;
struct SettingsVariables;

// The program's parts behind the tool window: the settings store, the interface
// texts and the two dialogs its commands open. The program implements it over
// its forms (ProgramHost, app/Program.h); tests implement their own.
class IToolWindowHost {
  public:
    virtual ~IToolWindowHost() = default;
    // At the first activation: the stored settings, before the window applies
    // the stored width, colour and tool; the interface texts after that.
    virtual void LoadSettings(TToolForm& tool) = 0;
    virtual void ApplyInterfaceTexts(TToolForm& tool) = 0;
    // At the close, before the program ends; reports a failure itself.
    virtual void SaveSettings(TToolForm& tool) = 0;
    // Print and Info, once the outline has left the surface.
    virtual void ShowPrintDialog() = 0;
    virtual void ShowInfoBox() = 0;
};

// Everything the tool window works with, handed in whole at its construction.
// A desktop service left empty is made by the tool window itself, with itself
// as parent: its boxes and dialogs then stay above the stay-on-top windows.
struct ToolWindowServices {
    // Reads the screen at Start. Without one, Start reports that the screen
    // could not be read.
    std::unique_ptr<IScreenCapture> Capture;
    // Save's file dialog (SaveBMP), kept for the window's life so that each use
    // starts from the last file.
    std::unique_ptr<QtSaveDialog> SaveDialog;
    // The error boxes of Start, Save, Copy and the settings.
    std::unique_ptr<IMessages> Messages;
    std::unique_ptr<IWaitCursor> WaitCursor;
    std::unique_ptr<IClipboard> Clipboard;
    // Not owned; it outlives the tool window. Without one the settings stay as
    // they are in memory, the texts German, and Print and Info open nothing.
    IToolWindowHost* Host = nullptr;
    // The variables the tool window reads and its host loads and stores; not
    // owned. Left empty: the program's own (settings/SettingsVars.h).
    SettingsVariables* Settings = nullptr;

    ToolWindowServices();
    ToolWindowServices(ToolWindowServices&&) noexcept;
    ToolWindowServices& operator=(ToolWindowServices&&) noexcept;
    ~ToolWindowServices();
};

} // namespace markora
