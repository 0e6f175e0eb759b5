// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>
#include <type_traits>

#include "orbiscope/protocol/socket_system.h"
#include "orbiscope/protocol/windows_text.h"

namespace orbiscope::sockets {

static_assert(std::is_same_v<Handle, SOCKET> && NO_SOCKET == INVALID_SOCKET);

namespace {

// Winsock must be started before its first call, once per process; it stays up until the end.
void start() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;  // when it failed, the calls that follow fail with WSANOTINITIALISED
}

int clamped(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

void set_non_blocking(Handle socket) {
    u_long on = 1;
    ioctlsocket(socket, FIONBIO, &on);
}

}  // namespace

int last_error() {
    return WSAGetLastError();
}

Fault fault_of(int error) {
    switch (error) {
        case WSAECONNREFUSED:
            return Fault::Refused;
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAESHUTDOWN:
            return Fault::Reset;
        case WSAETIMEDOUT:
            return Fault::TimedOut;
        case WSAEHOSTUNREACH:
            return Fault::HostUnreachable;
        case WSAENETUNREACH:
            return Fault::NetworkUnreachable;
        case WSAEADDRINUSE:
            return Fault::AddressInUse;
        default:
            return Fault::Other;
    }
}

std::string error_text(int error) {
    return windows_text::error_text(static_cast<unsigned long>(error));
}

bool would_block(int error) {
    return error == WSAEWOULDBLOCK;
}

bool connect_pending(int error) {
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

bool interrupted(int error) {
    return error == WSAEINTR;
}

Handle open_socket(int family, int type) {
    start();
    const Handle socket =
        WSASocketW(family, type, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket != NO_SOCKET) set_non_blocking(socket);
    return socket;
}

void close_socket(Handle socket) {
    if (socket != NO_SOCKET) closesocket(socket);
}

Handle accept_connection(Handle listener, sockaddr_storage* address, socklen_t* length) {
    const Handle socket = ::accept(listener, reinterpret_cast<sockaddr*>(address), length);
    if (socket == NO_SOCKET) return socket;
    // Taken over from the listener as the system says; made sure of here.
    set_non_blocking(socket);
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return socket;
}

void prepare_listener(Handle listener) {
    // Windows' SO_REUSEADDR would let a second program take the port over; TIME_WAIT does not
    // hold up a new listener there anyway.
    const BOOL on = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
}

void send_without_delay(Handle socket) {
    const BOOL on = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

int connect_error(Handle socket) {
    int error = 0;
    int length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
        return WSAGetLastError();
    return error;
}

std::ptrdiff_t send_bytes(Handle socket, const char* data, std::size_t size) {
    return ::send(socket, data, clamped(size), 0);
}

std::ptrdiff_t receive_bytes(Handle socket, char* buffer, std::size_t size) {
    return ::recv(socket, buffer, clamped(size), 0);
}

int poll_sockets(pollfd* entries, std::size_t count, int milliseconds) {
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    std::size_t watched = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pollfd& entry = entries[i];
        entry.revents = 0;
        if (entry.fd == NO_SOCKET) continue;
        if (++watched > FD_SETSIZE) {
            WSASetLastError(WSAEINVAL);
            return -1;
        }
        if (entry.events & POLLIN) FD_SET(entry.fd, &readable);
        if (entry.events & POLLOUT) FD_SET(entry.fd, &writable);
        // Where a failed connect shows.
        FD_SET(entry.fd, &failed);
    }
    // select() refuses an empty wait.
    if (watched == 0) {
        Sleep(milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
        return 0;
    }
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = select(0, &readable, &writable, &failed, milliseconds < 0 ? nullptr : &limit);
    if (ready == SOCKET_ERROR) return -1;
    if (ready == 0) return 0;
    int with_events = 0;
    for (std::size_t i = 0; i < count; ++i) {
        pollfd& entry = entries[i];
        if (entry.fd == NO_SOCKET) continue;
        if (FD_ISSET(entry.fd, &readable)) entry.revents |= POLLIN;
        if (FD_ISSET(entry.fd, &writable)) entry.revents |= POLLOUT;
        if (FD_ISSET(entry.fd, &failed)) entry.revents |= POLLERR;
        with_events += entry.revents != 0;
    }
    return with_events;
}

int resolve(const char* host, const char* port, const addrinfo& hints, addrinfo** found) {
    start();
    const int code = getaddrinfo(host, port, &hints, found);
    // Windows' codes are positive; Wine passes some of its host resolver's own through (a
    // numeric IPv4 address asked for as IPv6 gives EAI_ADDRFAMILY, -9): the name has no address
    // of the kind asked for.
    return code < 0 ? WSAHOST_NOT_FOUND : code;
}

std::string resolver_error_text(int code) {
    return error_text(code);
}

Handle open_wake() {
    // A datagram sent to itself: the socket polls readable until the datagram is read.
    const Handle wake = open_socket(AF_INET, SOCK_DGRAM);
    if (wake == NO_SOCKET) return wake;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(wake, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(wake, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(wake);
        return NO_SOCKET;
    }
    return wake;
}

void ring_wake(Handle wake) {
    if (wake == NO_SOCKET) return;
    // Fails only when the socket's buffer is full of rings, and then it polls readable already.
    (void)::send(wake, "", 1, 0);
}

void clear_wake(Handle wake) {
    if (wake == NO_SOCKET) return;
    char ring[16];
    while (::recv(wake, ring, sizeof ring, 0) > 0) {
    }
}

}  // namespace orbiscope::sockets
