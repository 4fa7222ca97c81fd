#pragma once

namespace markora {

// Lowers the calling thread to the system's idle priority: it then runs only
// when no other thread wants the processor. Nothing happens where that is
// refused.
void LowerToIdlePriority();

} // namespace markora
