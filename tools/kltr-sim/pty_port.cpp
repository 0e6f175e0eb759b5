// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/pty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kltrsim {
namespace {

// More than this unsent means the app stopped reading; older output is worthless then.
constexpr std::size_t kMaxPending = 64 * 1024;
// While the app's end is closed the master reports a hang-up at once, so look again after this.
constexpr int kPeerPollMs = 50;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("kltr-sim: ") + what + ": " + std::strerror(errno));
}

}  // namespace

PtyPort::PtyPort() {
    _master = posix_openpt(O_RDWR | O_NOCTTY);
    if (_master < 0) fail("cannot open a pseudo-terminal");
    if (grantpt(_master) != 0 || unlockpt(_master) != 0) {
        close(_master);
        fail("cannot unlock the pseudo-terminal");
    }
    _device = ptsname(_master);
    // Raw mode: no echo of the app's commands, no line editing, every byte passes unchanged.
    termios modes{};
    if (tcgetattr(_master, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(_master, TCSANOW, &modes);
    }
    fcntl(_master, F_SETFL, fcntl(_master, F_GETFL) | O_NONBLOCK);
    // A line whose far end was never opened does not report a hang-up; one opened and closed
    // does, which is how the port tells that nobody listens.
    const int far_end = open(_device.c_str(), O_RDWR | O_NOCTTY);
    if (far_end >= 0) close(far_end);
}

PtyPort::~PtyPort() {
    hang_up();
}

void PtyPort::hang_up() {
    if (_master >= 0) close(_master);
    _master = -1;
    _pending.clear();
}

bool PtyPort::peer_connected() const {
    pollfd probe{_master, 0, 0};
    return poll(&probe, 1, 0) >= 0 && !(probe.revents & (POLLHUP | POLLERR));
}

orbiscope::Bytes PtyPort::wait_for_input(int timeout_ms) {
    if (_master < 0) return {};
    if (!peer_connected()) {
        // What the app wrote before it closed still counts (it may have closed between our look
        // and this one); only output meant for it is stale for the next app that opens the line.
        _pending.clear();
        orbiscope::Bytes left = take_leftover_input();
        tcflush(_master, TCOFLUSH);
        if (left.empty())
            usleep(static_cast<useconds_t>(std::clamp(timeout_ms, 0, kPeerPollMs)) * 1000);
        return left;
    }
    pollfd watch{_master, static_cast<short>(POLLIN | (_pending.empty() ? 0 : POLLOUT)), 0};
    if (poll(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
    if (watch.revents & POLLOUT) flush();
    if (!(watch.revents & POLLIN)) return {};
    char buffer[4096];
    const ssize_t got = read(_master, buffer, sizeof buffer);
    return got > 0 ? orbiscope::Bytes(buffer, static_cast<std::size_t>(got)) : orbiscope::Bytes();
}

orbiscope::Bytes PtyPort::take_leftover_input() {
    orbiscope::Bytes left;
    char buffer[4096];
    ssize_t got;
    while (_master >= 0 && (got = read(_master, buffer, sizeof buffer)) > 0)
        left.append(buffer, static_cast<std::size_t>(got));
    return left;
}

void PtyPort::send(const orbiscope::Bytes& bytes) {
    if (_master < 0 || !peer_connected()) return;
    if (_pending.size() > kMaxPending) _pending.clear();
    _pending += bytes;
    flush();
}

void PtyPort::flush() {
    while (!_pending.empty()) {
        const ssize_t written = write(_master, _pending.data(), _pending.size());
        if (written <= 0) return;  // full (or gone): the rest waits for the next poll
        _pending.erase(0, static_cast<std::size_t>(written));
    }
}

}  // namespace kltrsim
