// SPDX-License-Identifier: GPL-3.0-or-later
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "orbiscope/protocol/socket_system.h"

namespace orbiscope::sockets {

// Puts the POSIX socket calls behind the same functions as the Windows counterpart. A failing call
// leaves its reason in errno, so last_error() must be read before another call replaces it; the
// number then goes to fault_of() or to tests such as would_block(). Sockets opened or accepted
// here never block, so waiting is done in poll_sockets(). The wake handle is an eventfd that can
// be polled beside them, so ring_wake() can end that wait from another thread.
int last_error() {
    return errno;
}

Fault fault_of(int error) {
    switch (error) {
        case ECONNREFUSED:
            return Fault::Refused;
        case ECONNRESET:
        // Sending to a connection the peer has closed gives EPIPE, so it counts as a reset too.
        case EPIPE:
            return Fault::Reset;
        case ETIMEDOUT:
            return Fault::TimedOut;
        case EHOSTUNREACH:
            return Fault::HostUnreachable;
        case ENETUNREACH:
            return Fault::NetworkUnreachable;
        case EADDRINUSE:
            return Fault::AddressInUse;
        default:
            return Fault::Other;
    }
}

std::string error_text(int error) {
    return std::strerror(error);
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// The connect is still under way; once the socket polls writable, connect_error() tells how it
// ended.
bool connect_pending(int error) {
    return error == EINPROGRESS;
}

bool interrupted(int error) {
    return error == EINTR;
}

Handle open_socket(int family, int type) {
    // Setting both flags within the call leaves no moment in which a fork and exec on another
    // thread could inherit the descriptor.
    return ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void close_socket(Handle socket) {
    if (socket != NO_SOCKET) ::close(socket);
}

Handle accept_connection(Handle listener, sockaddr_storage* address, socklen_t* length) {
    return ::accept4(listener, reinterpret_cast<sockaddr*>(address), length,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
}

void prepare_listener(Handle listener) {
    const int on = 1;
    // Lets a restarted program bind while old connections are still in TIME_WAIT; it has to be set
    // before bind().
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

void send_without_delay(Handle socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connect_error(Handle socket) {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call gives 0.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

std::ptrdiff_t send_bytes(Handle socket, const char* data, std::size_t size) {
    // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE, which ends the process by default.
    return ::send(socket, data, size, MSG_NOSIGNAL);
}

std::ptrdiff_t receive_bytes(Handle socket, char* buffer, std::size_t size) {
    return ::recv(socket, buffer, size, 0);
}

int poll_sockets(pollfd* entries, std::size_t count, int milliseconds) {
    return ::poll(entries, count, milliseconds);
}

int resolve(const char* host, const char* port, const addrinfo& hints, addrinfo** found) {
    return getaddrinfo(host, port, &hints, found);
}

std::string resolver_error_text(int code) {
    return gai_strerror(code);
}

Handle open_wake() {
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void ring_wake(Handle wake) {
    if (wake == NO_SOCKET) return;
    const std::uint64_t one = 1;
    // Only fails when the counter is full, and then it polls readable already.
    (void)!::write(wake, &one, sizeof one);
}

void clear_wake(Handle wake) {
    if (wake == NO_SOCKET) return;
    std::uint64_t count;
    // Reading takes the count back to zero; nothing to read is as good.
    (void)!::read(wake, &count, sizeof count);
}

}  // namespace orbiscope::sockets
