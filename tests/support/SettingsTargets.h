#pragma once

#include "settings/SettingsStore.h"

namespace markora::test {

// The print dialog's four lengths and its ratio box, starting from the
// program's own start values.
class FakePrintLayout final : public IPrintLayout {
  public:
    double fields[4] = {1.5, 2.5, 18.0, 12.0};
    bool seitRatio = true;
    double Field(PrintField f) const override { return fields[int(f)]; }
    void SetField(PrintField f, double cm) override { fields[int(f)] = cm; }
    bool SeitRatio() const override { return seitRatio; }
    void SetSeitRatio(bool keep) override { seitRatio = keep; }
};

// Everything the settings are loaded into and saved from, at start values.
struct Targets {
    SettingsVariables vars;
    FakePrintLayout print;
    WindowPosition window{1228, 0};
    SettingsTargets Get() { return {vars, &print, window}; }
};

} // namespace markora::test
