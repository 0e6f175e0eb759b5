// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/socket_endpoint.h"

#include <gtest/gtest.h>

namespace orbiscope {
namespace {

// Checks the two ways a socket endpoint is chosen: parsed from a URL with parse_socket_url(), or
// built from a protocol choice with endpoint_for_protocol(). Parsing yields transport, family,
// host and port, or else nothing plus a reason in the string passed to it. Brackets around the
// host select IPv6 and are stripped from it, and name() puts them back; a host name without
// brackets counts as IPv4. The exact reasons are compared, so rewording one means changing the
// table.
TEST(SocketEndpoint, ReadsSocketNamesFromTheCommandLine) {
    struct Case {
        const char* text;
        SocketTransport transport;
        SocketFamily family;
        const char* host;
        int port;
        const char* name;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:50012", SocketTransport::Tcp, SocketFamily::IPv4, "127.0.0.1", 50012,
         "127.0.0.1:50012"},
        {"udp://bridge.lab:1", SocketTransport::Udp, SocketFamily::IPv4, "bridge.lab", 1,
         "bridge.lab:1"},
        {"tcp://[::1]:65535", SocketTransport::Tcp, SocketFamily::IPv6, "::1", 65535,
         "[::1]:65535"},
        {"udp://[fe80::1%eth0]:4001", SocketTransport::Udp, SocketFamily::IPv6, "fe80::1%eth0",
         4001, "[fe80::1%eth0]:4001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto endpoint = parse_socket_url(c.text, why);
        ASSERT_TRUE(endpoint) << why;
        EXPECT_EQ(endpoint->transport, c.transport);
        EXPECT_EQ(endpoint->family, c.family);
        EXPECT_EQ(endpoint->host, c.host);
        EXPECT_EQ(endpoint->port, c.port);
        EXPECT_EQ(endpoint->name(), c.name);
    }
}

TEST(SocketEndpoint, RefusesMalformedNamesAndSaysWhy) {
    // The port must be a number to its last character and lie within 1 to 65535, so 0, 65536, 12ab
    // and an empty port get the same message with the text quoted. In ::1:50012 the colons leave
    // unclear where the address ends, hence the request for brackets.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"http://host:80", "a socket is named tcp://HOST:PORT or udp://HOST:PORT"},
        {"tcp://host", "no port after the host"},
        {"tcp://:50012", "no host before the port"},
        {"tcp://host:0", "the port is a number from 1 to 65535, not \"0\""},
        {"tcp://host:65536", "the port is a number from 1 to 65535, not \"65536\""},
        {"tcp://host:12ab", "the port is a number from 1 to 65535, not \"12ab\""},
        {"tcp://host:", "the port is a number from 1 to 65535, not \"\""},
        {"tcp://::1:50012", "an IPv6 address goes in brackets: [::1]:PORT"},
        {"tcp://[::1:50012", "no \"]\" after the IPv6 address"},
        {"tcp://[::1]50012", "no port after the host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(parse_socket_url(c.text, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(SocketEndpoint, ProtocolChoicesNameTransportAndFamily) {
    for (const auto protocol : SOCKET_PROTOCOLS) {
        const auto endpoint = endpoint_for_protocol(protocol);
        ASSERT_TRUE(endpoint);
        EXPECT_EQ(protocol_of(*endpoint), protocol);
        // Comparing two truth values checks both directions: UDP names give Udp, and other names
        // do not.
        EXPECT_EQ(endpoint->transport == SocketTransport::Udp, protocol.starts_with("UDP"));
        EXPECT_EQ(endpoint->family == SocketFamily::IPv6, protocol.ends_with("IPv6"));
    }
    // A transport without a family is no choice, and the spelling must match in case.
    EXPECT_FALSE(endpoint_for_protocol("TCP"));
    EXPECT_FALSE(endpoint_for_protocol("tcp ipv4"));
}

}  // namespace
}  // namespace orbiscope
