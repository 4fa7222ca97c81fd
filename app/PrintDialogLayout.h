#pragma once

#include "settings/SettingsStore.h"

namespace markora {

class TDruckForm;
class TNumEditQ;

// The print dialog's layout fields as the settings store sees them, reached
// through the dialog's own accessors.
class PrintDialogLayout final : public IPrintLayout {
  public:
    explicit PrintDialogLayout(TDruckForm& dialog) : dialog_(dialog) {}

    double Field(PrintField field) const override;
    void SetField(PrintField field, double cm) override;
    bool SeitRatio() const override;
    // A change goes through a click, so that the dialog's own handler of the box
    // runs as it does when the user ticks it.
    void SetSeitRatio(bool keep) override;

  private:
    TNumEditQ* Edit(PrintField field) const;

    TDruckForm& dialog_;
};

} // namespace markora
