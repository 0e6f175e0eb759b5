// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a host name into socket addresses without holding up a stop: the system's resolver may
// take many seconds on a dead name server and cannot be interrupted, so it runs on a helper
// thread of its own, which the caller waits for together with its cancellation. A cancelled
// lookup is left to finish by itself and its result is thrown away. Numeric addresses are
// converted at once.
#include <memory>
#include <string>
#include <vector>

#include "orbiscope/protocol/cancellation.h"
#include "orbiscope/protocol/socket_endpoint.h"
#include "orbiscope/protocol/socket_system.h"

namespace orbiscope {

struct SocketAddress {
    int family = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

struct LookupResult {
    std::vector<SocketAddress> addresses;  // in the resolver's order of preference
    std::string error;                     // empty on success: "host not found" and so on
    bool cancelled = false;
};

LookupResult look_up(const SocketEndpoint& endpoint, const Cancellation& cancel);

// The text for a resolver error code (EAI_...).
std::string lookup_error_text(int code);

}  // namespace orbiscope
