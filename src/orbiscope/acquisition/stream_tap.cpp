// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/stream_tap.h"

namespace orbiscope {

void StreamTap::attach(std::unique_ptr<StreamServer> server) {
    {
        std::lock_guard lock(_mutex);
        _server.swap(server);
    }
    // The old server stops outside the lock, so a reader feeding meanwhile is not held up.
    server.reset();
}

void StreamTap::feed(std::string_view bytes) {
    std::lock_guard lock(_mutex);
    if (_server) _server->feed(bytes);
}

}  // namespace orbiscope
