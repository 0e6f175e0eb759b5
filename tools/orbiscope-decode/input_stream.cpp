// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/input_stream.h"

#include <csignal>

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/socket_endpoint.h"
#include "orbiscope/protocol/socket_handle.h"
#include "orbiscope/protocol/socket_stream.h"

namespace orbiscope::decode {

namespace {

// Set by Ctrl+C or a stop signal: a wake-up that polls readable once the signal has come.
class Interruption : public Cancellation {
  public:
    // The wake-up handle exists and _current is set before either handler is installed, so a
    // signal that comes at once finds a complete object to ring.
    Interruption() : _wake(sockets::open_wake()) {
        _current = this;
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
    }
    ~Interruption() override {
        // Takes down in the reverse order: the default actions come back first, then the pointer
        // goes, and the handle is closed last, so a handler cannot ring a closed handle. From here
        // on Ctrl+C ends the program in the ordinary way.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        _current = nullptr;
        sockets::close_socket(_wake);
    }
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    bool requested() const override { return _requested != 0; }
    sockets::Handle poll_handle() const override { return _wake; }

  private:
    static void on_signal(int) {
        if (!_current) return;
        // The flag is set before the ring, so a reader woken by the handle already sees
        // requested() as true.
        _current->_requested = 1;
        sockets::ring_wake(_current->_wake);
    }

    // std::signal takes a plain function without a context, so the handler finds its object here.
    // There is one slot: at most one Interruption may be alive at a time.
    static inline Interruption* _current = nullptr;
    const sockets::Handle _wake;
    volatile std::sig_atomic_t _requested = 0;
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
    return std::make_unique<InterruptibleSocket>(*endpoint);
}

}  // namespace orbiscope::decode
