#include "palette/Program.h"

namespace markora {

void InstallSettingsAndTexts(Forms&) {}

} // namespace markora
