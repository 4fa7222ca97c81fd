#include "palette/Program.h"

namespace markora {

void InstallPrinting(Forms&) {}

} // namespace markora
