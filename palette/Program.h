#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace markora {

class TToolForm;
class TScreenForm;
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
    std::unique_ptr<QObject> DruckForm; // the print dialog, once it exists

    Forms();
    ~Forms();
};

std::unique_ptr<Forms> CreateForms(std::unique_ptr<IScreenCapture> capture);

// The whole program: guard, forms, message loop. Returns the exit code.
int RunProgram(int argc, char** argv);

} // namespace markora
