// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A socket's handle as the system knows it, without the system's socket headers: the wake-ups
// and cancellations that waits on sockets sleep on are handles of this kind.
#include <cstdint>

namespace orbiscope::sockets {

#ifdef _WIN32
using Handle = std::uintptr_t;  // SOCKET
inline constexpr Handle NO_SOCKET = ~Handle{0};
#else
using Handle = int;
inline constexpr Handle NO_SOCKET = -1;
#endif

void close_socket(Handle socket);

// A wake-up handle that polls readable beside sockets: an eventfd on Linux, a loopback datagram
// socket connected to itself on Windows. NO_SOCKET when the system refuses one. ring_wake is
// safe in a signal handler.
Handle open_wake();
void ring_wake(Handle wake);
void clear_wake(Handle wake);

}  // namespace orbiscope::sockets
