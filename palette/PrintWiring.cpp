#include "palette/Program.h"

#include "dialogs/DruckForm.h"
#include "dialogs/MeldForm.h"
#include "palette/ToolForm.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "surface/ScreenForm.h"

namespace markora {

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
