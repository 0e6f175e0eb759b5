// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's sockets behind one set of calls, so the socket connection, the stream server and
// the simulator's TCP port are the same code on Linux (POSIX sockets) and Windows (Winsock).
//
// Every socket this opens is non-blocking and not inherited by child processes. Windows' socket
// library is started on first use. Waits go through poll_sockets(), which takes the system's own
// `pollfd` entries and their POLLIN / POLLOUT bits on both systems; an entry whose handle is
// NO_SOCKET is left out of the wait.
#include <cstddef>
#include <string>

#include "orbiscope/protocol/socket_handle.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace orbiscope::sockets {

// A socket error, sorted into the kinds the program names in its own words.
enum class Fault {
    Refused,
    Reset,
    TimedOut,
    HostUnreachable,
    NetworkUnreachable,
    AddressInUse,
    Other
};

// The error of the last failed call on this thread (errno, or WSAGetLastError()).
int last_error();
Fault fault_of(int error);
// The system's own text for an error (Windows' in UTF-8).
std::string error_text(int error);
// A failed non-blocking call that would have had to wait: nothing to read, no room to send.
bool would_block(int error);
// A non-blocking connect that goes on in the background.
bool connect_pending(int error);
bool interrupted(int error);

// A new socket (family AF_INET/AF_INET6, type SOCK_STREAM/SOCK_DGRAM); NO_SOCKET and
// last_error() on failure.
Handle open_socket(int family, int type);
// The next waiting connection of a listening socket (non-blocking like it); NO_SOCKET when none.
Handle accept_connection(Handle listener, sockaddr_storage* address, socklen_t* length);
// What a listening socket needs before its bind: on Linux a restart right after a stop is not
// held up by the old connections' TIME_WAIT; on Windows no other program may bind the port too.
void prepare_listener(Handle listener);
// Small writes go out at once instead of after the next acknowledgement.
void send_without_delay(Handle socket);
// The outcome of a connect once the socket polls writable: 0 or the error.
int connect_error(Handle socket);

// Never raises SIGPIPE; a negative count with last_error() on failure.
std::ptrdiff_t send_bytes(Handle socket, const char* data, std::size_t size);
std::ptrdiff_t receive_bytes(Handle socket, char* buffer, std::size_t size);

// poll() on both systems (Windows': built on select(), which, unlike WSAPoll, reports a failed
// connect). Returns the number of entries with events, 0 on time-out (-1 milliseconds: no
// limit), -1 with last_error() on failure.
int poll_sockets(pollfd* entries, std::size_t count, int milliseconds);

// getaddrinfo() once the socket library is started; a resolver code (EAI_...) on failure.
int resolve(const char* host, const char* port, const addrinfo& hints, addrinfo** found);
std::string resolver_error_text(int code);

}  // namespace orbiscope::sockets
