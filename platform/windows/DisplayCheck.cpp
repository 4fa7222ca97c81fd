#include "platform/DisplayCheck.h"

namespace markora {

// A Windows desktop always has its display: Qt's windows platform opens no
// connection that could be missing, and a program started without a desktop
// (a service) gets its invisible one. So there is nothing to probe or report.
QString DisplayProblem(const DisplaySituation&) {
    return {};
}

DisplaySituation ProbeDisplays() {
    return {};
}

} // namespace markora
