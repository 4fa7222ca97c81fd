#include "platform/Ticks.h"

#include <QCoreApplication>
#include <QThread>

#include <ctime>

namespace markora {

std::uint32_t GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

void ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DelayMs(std::uint32_t n) {
    // A millisecond's nap between rounds keeps the wait from spinning a core.
    DelayMs(n, &GetTickCount, [] {
        ProcessMessages();
        QThread::msleep(1);
    });
}

} // namespace markora
