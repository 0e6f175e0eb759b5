// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's data port behind a TCP socket on the loopback interface, as a serial-to-network
// bridge offers it: one host at a time; others wait until it leaves. Output is dropped while no
// host is connected, as on an unconnected line.
#include <string>

#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/socket_handle.h"

namespace kltrsim {

class TcpPort {
  public:
    // Listens on 127.0.0.1:port (0: a free port the system picks). Throws std::runtime_error with
    // the system's reason.
    explicit TcpPort(int port);
    ~TcpPort();
    TcpPort(const TcpPort&) = delete;
    TcpPort& operator=(const TcpPort&) = delete;

    // "127.0.0.1:PORT", what the app connects to.
    const std::string& device() const { return _device; }

    // Waits up to timeout_ms for bytes from the host, taking a new host in when none is connected
    // and writing queued output meanwhile; returns what came (nothing on time-out).
    orbiscope::Bytes wait_for_input(int timeout_ms);

    // Queues the bytes and writes what the socket takes at once; dropped without a host.
    void send(const orbiscope::Bytes& bytes);

    // Whether a host is connected.
    bool peer_connected() const { return _host != orbiscope::sockets::NO_SOCKET; }

    // Closes the connection and stops listening: the host sees its peer close.
    void hang_up();

  private:
    void drop_host();
    void flush();

    orbiscope::sockets::Handle _listener = orbiscope::sockets::NO_SOCKET;
    orbiscope::sockets::Handle _host = orbiscope::sockets::NO_SOCKET;
    std::string _device;
    orbiscope::Bytes _pending;
};

}  // namespace kltrsim
