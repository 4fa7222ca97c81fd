#pragma once

#include "settings/SettingsStore.h"

#include <QSettings>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace markora {

// Where the key "Software\Velmonta\Markora" of the current user lives. Which
// store reads and writes it is chosen with the target system (the INI file's
// in SettingsStoreQt.cpp, the registry's in platform/windows/): on Windows the
// registry itself (Path is the key's full name, beginning with
// "HKEY_CURRENT_USER\"), elsewhere an INI file in the user's configuration
// folder ($XDG_CONFIG_HOME/Velmonta/Markora.ini) in the given format.
struct SettingsLocation {
    QString Path;
    QSettings::Format Format = QSettings::IniFormat;
    // Built from the environment alone: nothing at the path is opened or read.
    static SettingsLocation ForCurrentUser();
};

// One run's use of the settings: read once at the start, written once at the
// end, nothing in between.
class SettingsFileSession {
  public:
    explicit SettingsFileSession(SettingsLocation where) : where_(std::move(where)) {}
    const SettingsLocation& Location() const { return where_; }

    // Reads what the key holds with the right type; names the values ignored.
    // A missing key is created empty, so the first start leaves it in place.
    std::vector<std::string> Load(const SettingsTargets& targets);
    // Writes every value; false when the key could not be written.
    bool Save(const SettingsTargets& targets);
    // Why the last Save failed, where the path alone does not say it; may be empty.
    QString Problem() const { return problem_; }

  private:
    SettingsLocation where_;
    // Only a store that keeps the key as one file can find it damaged as a
    // whole; it then writes it afresh at the close.
    bool damagedAtLoad_ = false;
    QString problem_;
};

} // namespace markora
