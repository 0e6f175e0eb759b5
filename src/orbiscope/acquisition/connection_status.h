// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's data comes from. NoPorts is the serial port panel's own state: no port to
// connect to, so only a file or a socket can be opened. The codes are those of the settings and
// the program's other connection texts.

namespace orbiscope {

enum class ConnectionStatus {
    Disconnected = 0,
    Connected = 1,        // a serial port
    ConnectedSocket = 2,  // a TCP or UDP source
    NoPorts = 3,
    ConnectedFile = 4,  // a recording replayed
};

// A receiver is at the other end: commands can be sent.
inline bool live_connection(ConnectionStatus status) {
    return status == ConnectionStatus::Connected || status == ConnectionStatus::ConnectedSocket;
}

}  // namespace orbiscope
