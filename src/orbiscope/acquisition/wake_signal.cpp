// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/wake_signal.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace orbiscope {

#ifdef Q_OS_LINUX

WakeSignal::WakeSignal() : _handle(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal() {
    if (_handle >= 0) close(_handle);
}

void WakeSignal::ring() {
    if (_handle < 0) return;
    const std::uint64_t one = 1;
    // Only fails when the counter is full, and then it polls readable already.
    (void)!write(_handle, &one, sizeof one);
}

void WakeSignal::clear() {
    if (_handle < 0) return;
    std::uint64_t count;
    // Reading takes the count back to zero; nothing to read is as good.
    (void)!read(_handle, &count, sizeof count);
}

#else

WakeSignal::WakeSignal() = default;
WakeSignal::~WakeSignal() = default;
void WakeSignal::ring() {}
void WakeSignal::clear() {}

#endif

}  // namespace orbiscope
