/*
 * Builds the one settings object on first use, holding its first-start defaults.
 */
#include "settings/SettingsVars.h"

namespace markora {

SettingsVariables& Settings() {
    static SettingsVariables settings;
    return settings;
}

} // namespace markora
