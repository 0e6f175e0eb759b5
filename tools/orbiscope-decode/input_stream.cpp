// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/input_stream.h"

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/socket_endpoint.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "orbiscope/protocol/socket_stream.h"
#endif

namespace orbiscope::decode {

#ifndef _WIN32
namespace {

// Set from a signal handler: a pipe whose read end polls readable once the signal has come.
class Interruption : public Cancellation {
  public:
    Interruption() {
        if (pipe2(_pipe, O_CLOEXEC | O_NONBLOCK) != 0) _pipe[0] = _pipe[1] = -1;
        _current = this;
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char byte = 1;
            if (_current && _current->_pipe[1] >= 0) (void)!::write(_current->_pipe[1], &byte, 1);
            if (_current) _current->_requested = 1;
        };
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    bool requested() const override { return _requested != 0; }
    int poll_handle() const override { return _pipe[0]; }

  private:
    static inline Interruption* _current = nullptr;
    int _pipe[2];
    volatile sig_atomic_t _requested = 0;
};

// The socket, and the interruption it watches, as one stream.
class InterruptibleSocket : public ByteStream {
  public:
    explicit InterruptibleSocket(const SocketEndpoint& endpoint)
        : _socket(endpoint, _interruption, std::nullopt, SocketStream::OnClose::EndOfStream) {}
    Bytes read(std::size_t n) override { return _socket.read(n); }
    Bytes read_some(std::size_t n) override { return _socket.read_some(n); }
    Bytes readline(std::size_t limit) override { return _socket.readline(limit); }
    void write(const Bytes& data) override { _socket.write(data); }
    std::optional<double> timeout() const override { return _socket.timeout(); }
    void set_timeout(std::optional<double> seconds) override { _socket.set_timeout(seconds); }

  private:
    Interruption _interruption;  // before the socket, which refers to it
    SocketStream _socket;
};

}  // namespace
#endif

bool is_socket_name(const std::string& name) {
    return name.starts_with("tcp://") || name.starts_with("udp://");
}

std::unique_ptr<ByteStream> open_input(const std::string& name) {
    if (!is_socket_name(name))
        return name == "-" ? std::make_unique<FileStream>(FileStream::standard_input())
                           : std::make_unique<FileStream>(name);
    std::string why;
    const auto endpoint = parse_socket_url(name, why);
    if (!endpoint) throw InputNameError(name + ": " + why);
#ifdef _WIN32
    throw StreamError(name + ": sockets are not available in the Windows build");
#else
    return std::make_unique<InterruptibleSocket>(*endpoint);
#endif
}

}  // namespace orbiscope::decode
