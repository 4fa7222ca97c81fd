/*
 * Puts the calling thread under SCHED_IDLE, whose static priority must be 0.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace markora {

void LowerToIdlePriority() {
    const sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

} // namespace markora
