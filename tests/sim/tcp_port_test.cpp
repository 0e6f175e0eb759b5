// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's data port on TCP, against the program's own socket connection.
#include "kltr-sim/tcp_port.h"

#include <gtest/gtest.h>

#include <chrono>

#include "orbiscope/protocol/cancellation.h"
#include "orbiscope/protocol/socket_endpoint.h"
#include "orbiscope/protocol/socket_stream.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WAIT_MS = 5000;

orbiscope::SocketEndpoint endpoint_of(const kltrsim::TcpPort& port) {
    orbiscope::SocketEndpoint endpoint = *orbiscope::endpoint_for_protocol("TCP IPv4");
    endpoint.host = "127.0.0.1";
    endpoint.port = std::stoi(port.device().substr(port.device().rfind(':') + 1));
    return endpoint;
}

// What the host sent, once `count` bytes came or the wait ran out.
orbiscope::Bytes input_of(kltrsim::TcpPort& port, std::size_t count) {
    orbiscope::Bytes got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (got.size() < count && Clock::now() < deadline) got += port.wait_for_input(WAIT_MS);
    return got;
}

// A host connects, output reaches it, its commands reach the simulator, and a hang-up ends its
// connection as a receiver's would.
TEST(TcpPort, CarriesBothWaysAndHangsUp) {
    kltrsim::TcpPort port(0);
    ASSERT_TRUE(port.device().starts_with("127.0.0.1:"));
    port.send("before anyone listens\n");  // dropped, as on an unconnected line
    orbiscope::NeverCancelled never;
    orbiscope::SocketStream host(endpoint_of(port), never, WAIT_MS / 1000.0);
    for (const auto deadline = Clock::now() + std::chrono::milliseconds(WAIT_MS);
         !port.peer_connected() && Clock::now() < deadline;)
        port.wait_for_input(WAIT_MS);
    ASSERT_TRUE(port.peer_connected());

    port.send("$GPGGA,1*00\r\n");
    EXPECT_EQ(host.readline(100), "$GPGGA,1*00\r\n");
    host.write("\x10\x03poll");
    EXPECT_EQ(input_of(port, 6), "\x10\x03poll");

    port.hang_up();
    EXPECT_FALSE(port.peer_connected());
    try {
        host.read(1);
        ADD_FAILURE() << "read after the hang-up";
    } catch (const orbiscope::StreamError& error) {
        EXPECT_EQ(error.what(), port.device() + ": " + orbiscope::CONNECTION_CLOSED_TEXT);
    }
}

// A second program cannot take the port the simulator serves.
TEST(TcpPort, APortInUseIsRefusedWithTheSystemsReason) {
    kltrsim::TcpPort first(0);
    const int number = std::stoi(first.device().substr(first.device().rfind(':') + 1));
    try {
        kltrsim::TcpPort second(number);
        ADD_FAILURE() << "two listeners on " << first.device();
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what())
                        .starts_with("kltr-sim: cannot listen on " + first.device() + ": "))
            << error.what();
    }
}

}  // namespace
