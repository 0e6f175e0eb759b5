// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/tcp_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kltrsim {
namespace {

// More than this unsent means the host stopped reading; older output is worthless then.
constexpr std::size_t kMaxPending = 64 * 1024;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("kltr-sim: " + what + ": " + std::strerror(errno));
}

}  // namespace

TcpPort::TcpPort(int port) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (_listener < 0) fail("cannot open a socket");
    const int on = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 4) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int error = errno;
        close(_listener);
        errno = error;
        fail("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    _device = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TcpPort::~TcpPort() {
    hang_up();
}

void TcpPort::hang_up() {
    drop_host();
    if (_listener >= 0) close(_listener);
    _listener = -1;
}

void TcpPort::drop_host() {
    if (_host >= 0) close(_host);
    _host = -1;
    _pending.clear();
}

orbiscope::Bytes TcpPort::wait_for_input(int timeout_ms) {
    if (_listener < 0) return {};
    if (_host < 0) {
        pollfd watch{_listener, POLLIN, 0};
        if (poll(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
        _host = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return {};
    }
    pollfd watch{_host, static_cast<short>(POLLIN | (_pending.empty() ? 0 : POLLOUT)), 0};
    if (poll(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
    if (watch.revents & POLLOUT) flush();
    if (!(watch.revents & (POLLIN | POLLHUP | POLLERR))) return {};
    char buffer[4096];
    const ssize_t got = recv(_host, buffer, sizeof buffer, 0);
    if (got > 0) return orbiscope::Bytes(buffer, static_cast<std::size_t>(got));
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) drop_host();  // the host left
    return {};
}

void TcpPort::send(const orbiscope::Bytes& bytes) {
    if (_host < 0) return;
    if (_pending.size() > kMaxPending) _pending.clear();
    _pending += bytes;
    flush();
}

void TcpPort::flush() {
    while (!_pending.empty()) {
        const ssize_t written = ::send(_host, _pending.data(), _pending.size(), MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            drop_host();
            return;
        }
        if (written <= 0) return;  // full: the rest waits for the next poll
        _pending.erase(0, static_cast<std::size_t>(written));
    }
}

}  // namespace kltrsim
