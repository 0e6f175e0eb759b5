// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's data comes from. NoPorts is the serial port panel's own state: no port to
// connect to, so only a file can be opened.

namespace orbiscope {

enum class ConnectionStatus { Disconnected, Connected, NoPorts, ConnectedFile };

}  // namespace orbiscope
