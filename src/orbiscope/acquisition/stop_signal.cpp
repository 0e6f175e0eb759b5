#include "orbiscope/acquisition/stop_signal.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace orbiscope {

#ifdef Q_OS_LINUX

StopSignal::StopSignal() : _handle(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopSignal::~StopSignal() {
    if (_handle >= 0) close(_handle);
}

bool StopSignal::set() {
    if (_set.exchange(true)) return false;
    if (_handle >= 0) {
        const std::uint64_t one = 1;
        // Only fails when the counter is full, and then it polls readable already.
        (void)!write(_handle, &one, sizeof one);
    }
    return true;
}

#else

StopSignal::StopSignal() = default;
StopSignal::~StopSignal() = default;

bool StopSignal::set() {
    return !_set.exchange(true);
}

#endif

}  // namespace orbiscope
