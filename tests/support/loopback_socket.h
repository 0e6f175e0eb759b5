// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain sockets on the loopback interface for tests: the far end of a socket connection under
// test (a bridge, a receiver, a client of the shared stream). Every wait is bounded.
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "orbiscope/protocol/socket_system.h"

namespace orbiscope::testing {

// A (non-blocking) socket handle that closes with the object.
class Socket {
  public:
    Socket() = default;
    explicit Socket(sockets::Handle handle) : _handle(handle) {}
    ~Socket() { reset(); }
    Socket(Socket&& other) noexcept : _handle(other._handle) { other._handle = sockets::NO_SOCKET; }
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            reset();
            _handle = other._handle;
            other._handle = sockets::NO_SOCKET;
        }
        return *this;
    }
    sockets::Handle get() const { return _handle; }
    explicit operator bool() const { return _handle != sockets::NO_SOCKET; }
    void reset() {
        sockets::close_socket(_handle);
        _handle = sockets::NO_SOCKET;
    }

    void send_all(const std::string& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const std::ptrdiff_t put =
                sockets::send_bytes(_handle, bytes.data() + sent, bytes.size() - sent);
            if (put < 0 && sockets::would_block(sockets::last_error()) &&
                wait(POLLOUT, std::chrono::steady_clock::now() + std::chrono::seconds(10)))
                continue;
            if (put <= 0) throw std::runtime_error("send failed");
            sent += static_cast<std::size_t>(put);
        }
    }

    // What arrives until `count` bytes came, the peer closed, or `timeout` passed.
    std::string receive(std::size_t count, std::chrono::milliseconds timeout) const {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            if (!wait_readable(deadline)) break;
            char buffer[65536];
            const std::ptrdiff_t n = sockets::receive_bytes(
                _handle, buffer, std::min(sizeof buffer, count - got.size()));
            if (n < 0 && sockets::would_block(sockets::last_error())) continue;
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Reads into `received` until it holds `wanted`, then drops everything up to its end; false
    // when the peer closed or `timeout` passed first.
    bool wait_for(const std::string& wanted, std::string& received,
                  std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (received.find(wanted) == std::string::npos) {
            if (!wait_readable(deadline)) return false;
            char buffer[4096];
            const std::ptrdiff_t n = sockets::receive_bytes(_handle, buffer, sizeof buffer);
            if (n < 0 && sockets::would_block(sockets::last_error())) continue;
            if (n <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        received.erase(0, received.find(wanted) + wanted.size());
        return true;
    }

    // Whether the peer closed within `timeout` (bytes before the close are thrown away).
    bool closed_by_peer(std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (wait_readable(deadline)) {
            char buffer[65536];
            const std::ptrdiff_t n = sockets::receive_bytes(_handle, buffer, sizeof buffer);
            if (n < 0 && sockets::would_block(sockets::last_error())) continue;
            if (n <= 0) return true;
        }
        return false;
    }

    bool wait_readable(std::chrono::steady_clock::time_point deadline) const {
        return wait(POLLIN, deadline);
    }

    bool wait(short events, std::chrono::steady_clock::time_point deadline) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watch{_handle, events, 0};
        return sockets::poll_sockets(&watch, 1, static_cast<int>(left.count())) > 0;
    }

  private:
    sockets::Handle _handle = sockets::NO_SOCKET;
};

inline sockaddr_storage loopback_address(int family, int port) {
    sockaddr_storage address{};
    if (family == AF_INET6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        v4.sin_port = htons(static_cast<std::uint16_t>(port));
    }
    return address;
}

inline socklen_t address_length(int family) {
    return family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// A socket bound to a free loopback port; `listening` makes a TCP socket accept connections
// (without it a TCP connect to the port is refused).
class LoopbackPort {
  public:
    LoopbackPort(int family, int type, bool listening = true, int backlog = 8)
        : _family(family), _socket(sockets::open_socket(family, type)) {
        if (!_socket) throw std::runtime_error("no socket");
        sockaddr_storage address = loopback_address(family, 0);
        socklen_t length = address_length(family);
        if (::bind(_socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot bind a loopback port");
        _port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                         : reinterpret_cast<sockaddr_in&>(address).sin_port);
        if (type == SOCK_STREAM && listening && ::listen(_socket.get(), backlog) != 0)
            throw std::runtime_error("cannot listen");
    }

    int port() const { return _port; }
    const Socket& socket() const { return _socket; }

    // The next connection, or an empty socket after `timeout`.
    Socket accept(std::chrono::milliseconds timeout) const {
        if (!_socket.wait_readable(std::chrono::steady_clock::now() + timeout)) return Socket();
        return Socket(sockets::accept_connection(_socket.get(), nullptr, nullptr));
    }

    // A UDP port: waits for the first datagram and connects back to its sender, so send_all and
    // receive then talk to that peer. False after `timeout`.
    bool connect_to_first_sender(std::chrono::milliseconds timeout) const {
        if (!_socket.wait_readable(std::chrono::steady_clock::now() + timeout)) return false;
        sockaddr_storage sender{};
        socklen_t length = sizeof sender;
        char buffer[2048];
        ::recvfrom(_socket.get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender),
                   &length);
        return ::connect(_socket.get(), reinterpret_cast<sockaddr*>(&sender), length) == 0;
    }

  private:
    int _family;
    Socket _socket;
    int _port = 0;
};

// Connects a socket to a loopback port; false when refused or not done within 10 s.
inline bool connect_to_loopback(const Socket& socket, int port, int family = AF_INET) {
    const sockaddr_storage address = loopback_address(family, port);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address),
                  address_length(family)) == 0)
        return true;
    if (!sockets::connect_pending(sockets::last_error())) return false;
    return socket.wait(POLLOUT, std::chrono::steady_clock::now() + std::chrono::seconds(10)) &&
           sockets::connect_error(socket.get()) == 0;
}

// A TCP connection to a loopback port.
inline Socket connect_loopback(int port, int family = AF_INET) {
    Socket socket(sockets::open_socket(family, SOCK_STREAM));
    if (!connect_to_loopback(socket, port, family)) return Socket();
    return socket;
}

}  // namespace orbiscope::testing
