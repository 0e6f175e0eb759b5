// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a socket connection goes: transport, address family, host and port, as the connection
// settings store them ("TCP IPv4" and so on) or as a command line names them
// ("tcp://HOST:PORT", "udp://[::1]:PORT").
#include <optional>
#include <string>
#include <string_view>

namespace orbiscope {

enum class SocketTransport { Tcp, Udp };
enum class SocketFamily { IPv4, IPv6 };

struct SocketEndpoint {
    SocketTransport transport = SocketTransport::Tcp;
    SocketFamily family = SocketFamily::IPv4;
    std::string host;
    int port = 0;

    // "host:port", an IPv6 address in brackets ("[::1]:50010"): how error texts name the peer.
    std::string name() const;
};

// The four protocol choices, in the order the connection panel offers them.
inline constexpr std::string_view SOCKET_PROTOCOLS[] = {"TCP IPv4", "TCP IPv6", "UDP IPv4",
                                                        "UDP IPv6"};

// Transport and family of a protocol choice; absent for any other text.
std::optional<SocketEndpoint> endpoint_for_protocol(std::string_view protocol);
// The protocol choice of an endpoint's transport and family.
std::string_view protocol_of(const SocketEndpoint& endpoint);

// Whether `port` can name a socket's far end (1 to 65535).
bool valid_port(long long port);

// "tcp://HOST:PORT" or "udp://HOST:PORT"; a host in brackets is an IPv6 address and selects
// IPv6, as does a host with a colon in it. Absent when `text` is not such a name; `why` then
// says what is wrong.
std::optional<SocketEndpoint> parse_socket_url(std::string_view text, std::string& why);

}  // namespace orbiscope
