// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "kltr-sim/pty_port.h"

using namespace kltrsim;
using orbiscope::Bytes;

namespace {

// The app's end, opened as a serial port would be.
class AppEnd {
  public:
    // O_NOCTTY keeps the device from becoming the controlling terminal of the test process. A
    // failed open leaves -1 in _fd, which is_open() reports.
    explicit AppEnd(const std::string& device) : _fd(open(device.c_str(), O_RDWR | O_NOCTTY)) {
        termios modes{};
        tcgetattr(_fd, &modes);
        // Raw mode turns off echo, line buffering, CR translation and the signal and flow control
        // characters, so \x03, \x11 or \r pass as data.
        cfmakeraw(&modes);
        tcsetattr(_fd, TCSANOW, &modes);
    }
    ~AppEnd() { close(_fd); }
    bool is_open() const { return _fd >= 0; }

    // Whatever arrives within the time limit, up to `size` bytes.
    Bytes read_bytes(std::size_t size, int limit_ms = 2000) {
        Bytes got;
        pollfd watch{_fd, POLLIN, 0};
        // The limit starts afresh with each poll, so it bounds the gap between chunks and not the
        // whole call. On a timeout the result is shorter than `size`.
        while (got.size() < size && poll(&watch, 1, limit_ms) > 0 && (watch.revents & POLLIN)) {
            char buffer[256];
            // Capping the read at what is still wanted leaves later bytes in the line for the next
            // call.
            const ssize_t n = read(_fd, buffer, std::min(sizeof buffer, size - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void write_bytes(const Bytes& bytes) {
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_EQ(write(_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    bool hung_up() {
        pollfd watch{_fd, POLLIN, 0};
        // poll reports POLLHUP without being asked for it, so requesting POLLIN is enough.
        return poll(&watch, 1, 2000) > 0 && (watch.revents & POLLHUP);
    }

  private:
    int _fd;
};

}  // namespace

TEST(PtyPort, CarriesBytesBothWaysUnchanged) {
    PtyPort port;
    EXPECT_EQ(port.device().rfind("/dev/pts/", 0), 0u);
    AppEnd app(port.device());
    ASSERT_TRUE(app.is_open());

    // Binary bytes with CR, LF and control characters pass raw in both directions.
    const Bytes frame("KLTR+X+X\r\n\x03\x11\x13\x7f\xff", 13);
    port.send(frame);
    EXPECT_EQ(app.read_bytes(frame.size()), frame);

    // The explicit length keeps the zero bytes; without it the string would end after "KLTRV".
    const Bytes command("KLTRV\x00\x00\x00V\x00\r\x04", 12);
    app.write_bytes(command);
    Bytes received;
    // Input may come in pieces, so it is collected until complete, with a bound on the tries so
    // that a lost byte fails the test instead of hanging it.
    for (int tries = 0; tries < 100 && received.size() < command.size(); ++tries)
        received += port.wait_for_input(100);
    EXPECT_EQ(received, command);
}

TEST(PtyPort, OutputWithNobodyListeningIsDropped) {
    PtyPort port;
    port.send("stale data\r\n");
    EXPECT_EQ(port.wait_for_input(10), "");
    AppEnd app(port.device());
    port.send("fresh\r\n");
    // Exactly seven bytes are read: had the earlier output been kept, they would be "stale d".
    EXPECT_EQ(app.read_bytes(7), "fresh\r\n");
}

TEST(PtyPort, WhatTheAppWroteBeforeClosingStillArrives) {
    PtyPort port;
    {
        AppEnd app(port.device());
        app.write_bytes("\x0F\x0F\x22\x87\x04");
    }
    // The inner block has closed the app's end by now, so the bytes are read from a line that
    // already has no peer.
    ASSERT_FALSE(port.peer_connected());
    EXPECT_EQ(port.wait_for_input(10), "\x0F\x0F\x22\x87\x04");
    EXPECT_EQ(port.wait_for_input(10), "");
}

TEST(PtyPort, HangUpReachesTheApp) {
    PtyPort port;
    AppEnd app(port.device());
    port.hang_up();
    EXPECT_TRUE(app.hung_up());
    port.send("after");  // harmless once closed
    EXPECT_EQ(port.wait_for_input(10), "");
}
