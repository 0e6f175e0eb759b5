// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal pair: the test plays the receiver on the master side, the code under test
// opens the slave path as its serial port.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

namespace orbiscope::testing {

class PtyPair {
  public:
    PtyPair() {
        _master = posix_openpt(O_RDWR | O_NOCTTY);
        if (_master < 0 || grantpt(_master) != 0 || unlockpt(_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        _slave_path = ptsname(_master);
        // Raw from the start, so nothing sent before the port is opened gets echoed or translated.
        termios settings{};
        tcgetattr(_master, &settings);
        cfmakeraw(&settings);
        tcsetattr(_master, TCSANOW, &settings);
    }
    ~PtyPair() { close_master(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slave_path() const { return _slave_path; }
    // The test's end, for a notifier that says when the code under test has written.
    int master_handle() const { return _master; }

    void send(const std::string& bytes) {
        if (::write(_master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("pty write failed");
    }

    // What the slave side wrote, until `count` bytes arrived or `timeout` passed.
    std::string receive(std::size_t count, std::chrono::milliseconds timeout) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd fd{_master, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(_master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // The receiver goes away, as when its USB cable is pulled.
    void close_master() {
        if (_master >= 0) ::close(_master);
        _master = -1;
    }

  private:
    int _master = -1;
    std::string _slave_path;
};

}  // namespace orbiscope::testing
