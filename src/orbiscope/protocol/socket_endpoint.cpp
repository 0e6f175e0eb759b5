// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/socket_endpoint.h"

#include <charconv>

namespace orbiscope {

// Converts socket endpoints to and from text. An endpoint is printed as host and port, with
// brackets around a host that holds a colon, and its transport and family map to and from an entry
// of SOCKET_PROTOCOLS. URL parsing settles the transport first, then splits host from port, and
// fills in both only after every check has passed; each failure sets the reason and returns
// nothing.
std::string SocketEndpoint::name() const {
    const bool bracket = host.find(':') != std::string::npos;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Tries each combination against protocol_of, so the texts are kept in one table. The match is
// exact, and the result has an empty host and port 0 for the caller to fill in.
std::optional<SocketEndpoint> endpoint_for_protocol(std::string_view protocol) {
    for (const auto transport : {SocketTransport::Tcp, SocketTransport::Udp})
        for (const auto family : {SocketFamily::IPv4, SocketFamily::IPv6}) {
            SocketEndpoint endpoint{transport, family, {}, 0};
            if (protocol_of(endpoint) == protocol) return endpoint;
        }
    return std::nullopt;
}

std::string_view protocol_of(const SocketEndpoint& endpoint) {
    // The index relies on the table's order: UDP adds 2 and IPv6 adds 1, so UDP over IPv6 is entry
    // 3.
    const int index = (endpoint.transport == SocketTransport::Udp ? 2 : 0) +
                      (endpoint.family == SocketFamily::IPv6 ? 1 : 0);
    return SOCKET_PROTOCOLS[index];
}

bool valid_port(long long port) {
    return port >= 1 && port <= 65535;
}

std::optional<SocketEndpoint> parse_socket_url(std::string_view text, std::string& why) {
    SocketEndpoint endpoint;
    if (text.starts_with("tcp://")) {
        endpoint.transport = SocketTransport::Tcp;
    } else if (text.starts_with("udp://")) {
        endpoint.transport = SocketTransport::Udp;
    } else {
        why = "a socket is named tcp://HOST:PORT or udp://HOST:PORT";
        return std::nullopt;
    }
    // Both prefixes are 6 characters long.
    std::string_view rest = text.substr(6);
    std::string_view host;
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) {
            why = "no \"]\" after the IPv6 address";
            return std::nullopt;
        }
        // For "[::1]:50010" the bracket closes at 4, which leaves "::1" as host and ":50010" as
        // rest.
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        endpoint.family = SocketFamily::IPv6;
        if (!rest.starts_with(":")) {
            why = "no port after the host";
            return std::nullopt;
        }
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            why = "no port after the host";
            return std::nullopt;
        }
        host = rest.substr(0, colon);
        // The colon stays, so both branches leave rest starting with one and the port begins at
        // index 1.
        rest = rest.substr(colon);
        // An IPv6 address without brackets: its last group cannot be told from a port.
        if (host.find(':') != std::string_view::npos) {
            why = "an IPv6 address goes in brackets: [::1]:PORT";
            return std::nullopt;
        }
    }
    const std::string_view digits = rest.substr(1);
    long long port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (host.empty()) {
        why = "no host before the port";
        return std::nullopt;
    }
    // Parsing stops at the first non-digit, so "80a" is caught by the end check; a number too
    // large for long long sets error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !valid_port(port)) {
        why = "the port is a number from 1 to 65535, not \"" + std::string(digits) + "\"";
        return std::nullopt;
    }
    endpoint.host = host;
    endpoint.port = static_cast<int>(port);
    return endpoint;
}

}  // namespace orbiscope
