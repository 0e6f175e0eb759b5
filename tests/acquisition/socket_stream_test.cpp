// SPDX-License-Identifier: GPL-3.0-or-later
// The socket connection against far ends on the loopback interface.
#include "orbiscope/protocol/socket_stream.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "orbiscope/acquisition/stop_signal.h"
#include "support/loopback_socket.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackPort;
using testing::Socket;

constexpr auto PEER_WAIT = 5s;

SocketEndpoint endpoint_of(const char* protocol, int port) {
    SocketEndpoint endpoint = *endpoint_for_protocol(protocol);
    endpoint.host = endpoint.family == SocketFamily::IPv6 ? "::1" : "127.0.0.1";
    endpoint.port = port;
    return endpoint;
}

// Whatever the transport, bytes arrive in order, reads end at their limit or line feed and
// leave the rest, and written bytes reach the peer.
TEST(SocketStream, CarriesBytesBothWaysOnEachProtocol) {
    for (const auto protocol : SOCKET_PROTOCOLS) {
        const std::string name(protocol);
        SCOPED_TRACE(name);
        const bool udp = name.starts_with("UDP");
        const int family = name.ends_with("IPv6") ? AF_INET6 : AF_INET;
        LoopbackPort peer(family, udp ? SOCK_DGRAM : SOCK_STREAM);
        StopSignal stop;
        SocketStream stream(endpoint_of(protocol.data(), peer.port()), stop, 0.2);
        Socket accepted;
        const Socket* remote = &peer.socket();
        if (udp) {
            ASSERT_TRUE(peer.connect_to_first_sender(PEER_WAIT));
        } else {
            accepted = peer.accept(PEER_WAIT);
            ASSERT_TRUE(accepted);
            remote = &accepted;
        }
        remote->send_all("$GPGGA,1*00\r\nKLTR");
        EXPECT_EQ(stream.readline(1024), "$GPGGA,1*00\r\n");
        EXPECT_EQ(stream.read(2), "KL");
        EXPECT_EQ(stream.read(10), "TR");  // what came, at the time-out
        stream.write("\x10\x03poll");
        EXPECT_EQ(remote->receive(6, PEER_WAIT), "\x10\x03poll");
    }
}

// Each way a connection fails ends in its own text, after the peer's name.
TEST(SocketStream, FailuresNameThePeerAndWhatHappened) {
    struct Case {
        const char* what;
        const char* protocol;
        std::function<int(std::unique_ptr<LoopbackPort>&)> prepare;  // returns the port
        const char* host;
        const char* text;
    };
    const Case cases[] = {
        {"a port nobody listens on", "TCP IPv4",
         [](auto& port) {
             port = std::make_unique<LoopbackPort>(AF_INET, SOCK_STREAM, false);
             return port->port();
         },
         "127.0.0.1", "connection refused"},
        {"the same on IPv6", "TCP IPv6",
         [](auto& port) {
             port = std::make_unique<LoopbackPort>(AF_INET6, SOCK_STREAM, false);
             return port->port();
         },
         "::1", "connection refused"},
        {"a host name that cannot exist", "TCP IPv4", [](auto&) { return 50010; }, "no such host",
         "host not found"},
        {"an IPv4 address asked for on IPv6", "TCP IPv6", [](auto&) { return 50010; }, "127.0.0.1",
         "host not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LoopbackPort> port;
        SocketEndpoint endpoint = *endpoint_for_protocol(c.protocol);
        endpoint.port = c.prepare(port);
        endpoint.host = c.host;
        StopSignal stop;
        try {
            SocketStream stream(endpoint, stop, 1.0);
            ADD_FAILURE() << "connected";
        } catch (const StreamError& error) {
            EXPECT_EQ(error.what(), endpoint.name() + ": " + c.text);
        }
    }
}

// A datagram source that is not there is found out at the first read.
TEST(SocketStream, UdpToAClosedPortIsRefused) {
    int closed_port;
    {
        LoopbackPort gone(AF_INET, SOCK_DGRAM);
        closed_port = gone.port();
    }
    StopSignal stop;
    SocketStream stream(endpoint_of("UDP IPv4", closed_port), stop, 2.0);
    try {
        stream.read(10);
        ADD_FAILURE() << "read from a closed port";
    } catch (const StreamError& error) {
        EXPECT_EQ(error.what(),
                  "127.0.0.1:" + std::to_string(closed_port) + ": connection refused");
    }
}

// read_some takes what has arrived and waits for nothing more: without a time-out, a read that
// waited for its full count would never come back, the peer sending nothing while it waits.
TEST(SocketStream, ReadSomeTakesWhatHasArrived) {
    LoopbackPort peer(AF_INET, SOCK_STREAM);
    StopSignal stop;
    SocketStream stream(endpoint_of("TCP IPv4", peer.port()), stop, std::nullopt);
    const Socket remote = peer.accept(PEER_WAIT);
    ASSERT_TRUE(remote);
    remote.send_all("KLTR");
    EXPECT_EQ(stream.read_some(1024), "KLTR");
    remote.send_all("$GPGGA");
    EXPECT_EQ(stream.read_some(2), "$G");
    EXPECT_EQ(stream.read_some(1024), "PGGA");
}

// The peer closing: the bytes it sent before are still read; then a live connection fails with
// its text, and a stream read to its end just ends.
TEST(SocketStream, PeerClosingEndsTheStreamAfterItsLastBytes) {
    for (const auto on_close : {SocketStream::OnClose::Fail, SocketStream::OnClose::EndOfStream}) {
        const bool fails = on_close == SocketStream::OnClose::Fail;
        SCOPED_TRACE(fails ? "live" : "to its end");
        LoopbackPort peer(AF_INET, SOCK_STREAM);
        StopSignal stop;
        SocketStream stream(endpoint_of("TCP IPv4", peer.port()), stop, std::nullopt, on_close);
        {
            Socket remote = peer.accept(PEER_WAIT);
            remote.send_all("last words");
        }
        EXPECT_EQ(stream.read(100), "last words");
        if (fails) {
            try {
                stream.read(1);
                ADD_FAILURE() << "read after the close";
            } catch (const StreamError& error) {
                EXPECT_EQ(error.what(), "127.0.0.1:" + std::to_string(peer.port()) +
                                            ": connection closed by the receiver");
            }
        } else {
            EXPECT_EQ(stream.read(1), "");
            EXPECT_EQ(stream.readline(10), "");
        }
    }
}

// A peer that takes the connection and drops it, a thousand times over: each connection ends in
// its text, and nothing is left open (the test would run out of handles first).
TEST(SocketStream, APeerClosingAThousandTimesEndsEachConnection) {
    LoopbackPort peer(AF_INET, SOCK_STREAM);
    std::thread closer([&] {
        for (int i = 0; i < 1000; ++i) peer.accept(PEER_WAIT);
    });
    int closed = 0;
    for (int i = 0; i < 1000; ++i) {
        StopSignal stop;
        SocketStream stream(endpoint_of("TCP IPv4", peer.port()), stop, std::nullopt);
        try {
            stream.read(1);
        } catch (const StreamError& error) {
            closed += std::string(error.what()).ends_with(": connection closed by the receiver");
        }
    }
    closer.join();
    EXPECT_EQ(closed, 1000);
}

// A stop from another thread ends a read that would wait for ever, and a connect that is still
// trying (the peer's queue of waiting connections is full, so its answer never comes).
TEST(SocketStream, StopEndsABlockingReadAndAConnectStillTrying) {
    LoopbackPort peer(AF_INET, SOCK_STREAM, true, 0);
    StopSignal read_stop;
    SocketStream reading(endpoint_of("TCP IPv4", peer.port()), read_stop, std::nullopt);
    auto read = std::async(std::launch::async, [&] { return reading.read(10); });
    EXPECT_EQ(read.wait_for(100ms), std::future_status::timeout);
    read_stop.set();
    ASSERT_EQ(read.wait_for(PEER_WAIT), std::future_status::ready);
    EXPECT_EQ(read.get(), "");

    // The first connection above fills the queue; fill any room the system adds to it.
    std::vector<Socket> queued;
    for (int i = 0; i < 4; ++i)
        queued.push_back(Socket(sockets::open_socket(AF_INET, SOCK_STREAM)));
    for (const Socket& s : queued) {
        const auto address = testing::loopback_address(AF_INET, peer.port());
        (void)::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(sockaddr_in));
    }
    StopSignal connect_stop;
    auto connect = std::async(std::launch::async, [&] {
        try {
            SocketStream stream(endpoint_of("TCP IPv4", peer.port()), connect_stop, 1.0);
            return std::string("connected");
        } catch (const StreamError& error) {
            return std::string(error.what());
        }
    });
    if (connect.wait_for(200ms) == std::future_status::ready)
        GTEST_SKIP() << "the system accepted the connection at once: " << connect.get();
    connect_stop.set();
    ASSERT_EQ(connect.wait_for(PEER_WAIT), std::future_status::ready);
    EXPECT_EQ(connect.get(), "127.0.0.1:" + std::to_string(peer.port()) + ": connection stopped");
}

}  // namespace
}  // namespace orbiscope
