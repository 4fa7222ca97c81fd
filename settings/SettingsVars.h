#pragma once

#include "settings/SettingsVariables.h"

namespace markora {

// The settings the program runs with: the store reads them into this one
// instance and writes them from it, the settings dialog edits it.
SettingsVariables& Settings();

} // namespace markora
