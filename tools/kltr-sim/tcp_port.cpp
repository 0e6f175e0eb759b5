// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/tcp_port.h"

#include <algorithm>
#include <stdexcept>

#include "orbiscope/protocol/socket_system.h"

namespace kltrsim {
namespace {

// More than this unsent means the host stopped reading; older output is worthless then.
constexpr std::size_t kMaxPending = 64 * 1024;

namespace sockets = orbiscope::sockets;

// Serves a single host at a time on a loopback socket and queues what the socket can't take yet.
// wait_for_input accepts a host, flushes queued output and reads input, so the caller must keep
// calling it for a host to be taken in. send adds to the same queue and flushes at once. A lost
// host goes through drop_host, which leaves the listener open for the next one, while hang_up
// closes both.
[[noreturn]] void fail(const std::string& what, int error) {
    throw std::runtime_error("kltr-sim: " + what + ": " + sockets::error_text(error));
}

}  // namespace

TcpPort::TcpPort(int port) {
    _listener = sockets::open_socket(AF_INET, SOCK_STREAM);
    if (_listener == sockets::NO_SOCKET) fail("cannot open a socket", sockets::last_error());
    sockets::prepare_listener(_listener);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    // getsockname overwrites the address with the one really bound, so port 0 is replaced by the
    // port the system picked before _device is built.
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 4) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The error is saved first because closing the socket may overwrite it. The socket must be
        // closed here: the destructor does not run when the constructor throws.
        const int error = sockets::last_error();
        sockets::close_socket(_listener);
        _listener = sockets::NO_SOCKET;
        fail("cannot listen on 127.0.0.1:" + std::to_string(port), error);
    }
    _device = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TcpPort::~TcpPort() {
    hang_up();
}

void TcpPort::hang_up() {
    drop_host();
    sockets::close_socket(_listener);
    _listener = sockets::NO_SOCKET;
}

void TcpPort::drop_host() {
    sockets::close_socket(_host);
    _host = sockets::NO_SOCKET;
    // Without this the next host would start with the tail of output meant for the last one.
    _pending.clear();
}

orbiscope::Bytes TcpPort::wait_for_input(int timeout_ms) {
    // After hang_up this returns at once, without waiting out the time-out.
    if (_listener == sockets::NO_SOCKET) return {};
    if (_host == sockets::NO_SOCKET) {
        // Accepting a host uses up this call; its bytes are read from the next call on. A negative
        // time-out is raised to 0, since poll would take it as waiting without end.
        pollfd watch{_listener, POLLIN, 0};
        if (sockets::poll_sockets(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
        _host = sockets::accept_connection(_listener, nullptr, nullptr);
        return {};
    }
    // POLLOUT is asked for only with output queued: an idle socket is nearly always writable, and
    // poll would return at once instead of waiting.
    pollfd watch{_host, static_cast<short>(POLLIN | (_pending.empty() ? 0 : POLLOUT)), 0};
    if (sockets::poll_sockets(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
    if (watch.revents & POLLOUT) flush();
    if (!(watch.revents & (POLLIN | POLLHUP | POLLERR))) return {};
    char buffer[4096];
    const std::ptrdiff_t got = sockets::receive_bytes(_host, buffer, sizeof buffer);
    if (got > 0) return orbiscope::Bytes(buffer, static_cast<std::size_t>(got));
    // Zero bytes means the host closed its side, and no error code is read for it. A would-block
    // or interrupted read keeps the connection.
    const int error = got < 0 ? sockets::last_error() : 0;
    if (got == 0 || (!sockets::would_block(error) && !sockets::interrupted(error)))
        drop_host();  // the host left
    return {};
}

void TcpPort::send(const orbiscope::Bytes& bytes) {
    if (_host == sockets::NO_SOCKET) return;
    // The size is tested before the new bytes are added, so the queue can stand above the limit by
    // the bytes of one call.
    if (_pending.size() > kMaxPending) _pending.clear();
    _pending += bytes;
    flush();
}

void TcpPort::flush() {
    // The socket may take only part of the queue; the part taken is erased and the loop tries the
    // rest.
    while (!_pending.empty()) {
        const std::ptrdiff_t written = sockets::send_bytes(_host, _pending.data(), _pending.size());
        if (written < 0) {
            const int error = sockets::last_error();
            if (!sockets::would_block(error) && !sockets::interrupted(error)) {
                drop_host();
                return;
            }
        }
        if (written <= 0) return;  // full: the rest waits for the next poll
        _pending.erase(0, static_cast<std::size_t>(written));
    }
}

}  // namespace kltrsim
