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
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) fail("cannot open a socket");
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int error = errno;
        close(listener_);
        errno = error;
        fail("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    device_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TcpPort::~TcpPort() {
    hang_up();
}

void TcpPort::hang_up() {
    drop_host();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
}

void TcpPort::drop_host() {
    if (host_ >= 0) close(host_);
    host_ = -1;
    pending_.clear();
}

orbiscope::Bytes TcpPort::wait_for_input(int timeout_ms) {
    if (listener_ < 0) return {};
    if (host_ < 0) {
        pollfd watch{listener_, POLLIN, 0};
        if (poll(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
        host_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return {};
    }
    pollfd watch{host_, static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0};
    if (poll(&watch, 1, std::max(timeout_ms, 0)) <= 0) return {};
    if (watch.revents & POLLOUT) flush();
    if (!(watch.revents & (POLLIN | POLLHUP | POLLERR))) return {};
    char buffer[4096];
    const ssize_t got = recv(host_, buffer, sizeof buffer, 0);
    if (got > 0) return orbiscope::Bytes(buffer, static_cast<std::size_t>(got));
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) drop_host();  // the host left
    return {};
}

void TcpPort::send(const orbiscope::Bytes& bytes) {
    if (host_ < 0) return;
    if (pending_.size() > kMaxPending) pending_.clear();
    pending_ += bytes;
    flush();
}

void TcpPort::flush() {
    while (!pending_.empty()) {
        const ssize_t written = ::send(host_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            drop_host();
            return;
        }
        if (written <= 0) return;  // full: the rest waits for the next poll
        pending_.erase(0, static_cast<std::size_t>(written));
    }
}

}  // namespace kltrsim
