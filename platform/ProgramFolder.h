#pragma once

#include <QString>

namespace markora {

// The folder of the running program's file, links resolved, with a trailing
// slash; known also before the application object exists, which Qt's own
// answer needs. Empty where the system does not tell.
QString ProgramFolder();

} // namespace markora
