// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/socket_stream.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "orbiscope/protocol/host_lookup.h"
#include "orbiscope/protocol/socket_system.h"

namespace orbiscope {

namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait where the cancellation has no handle to wake it.
constexpr int CANCEL_SLICE_MS = 50;
// A peer that neither accepts nor refuses within this time is taken for unreachable.
constexpr int CONNECT_TIMEOUT_MS = 10000;
// How long the peer may take no bytes before a write counts as stuck.
constexpr int WRITE_TIMEOUT_MS = 2000;
// The most taken from the socket at once: a large datagram, or a good share of a fast stream.
constexpr std::size_t RECEIVE_CHUNK = 65536;

int milliseconds_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

constexpr const char* CONNECTION_TIMED_OUT_TEXT = "connection timed out";

std::string socket_error_text(int error, SocketTransport transport) {
    switch (sockets::fault_of(error)) {
        case sockets::Fault::Refused:
            return CONNECTION_REFUSED_TEXT;
        case sockets::Fault::Reset:
            // Windows reports a datagram's "port unreachable" answer as a reset.
            return transport == SocketTransport::Udp ? CONNECTION_REFUSED_TEXT
                                                     : CONNECTION_CLOSED_TEXT;
        case sockets::Fault::TimedOut:
            return CONNECTION_TIMED_OUT_TEXT;
        case sockets::Fault::HostUnreachable:
            return "host unreachable";
        case sockets::Fault::NetworkUnreachable:
            return "network unreachable";
        default:
            return sockets::error_text(error);
    }
}

}  // namespace

SocketStream::SocketStream(const SocketEndpoint& endpoint, const Cancellation& cancel,
                           std::optional<double> timeout, OnClose on_close)
    : _endpoint(endpoint), _cancel(cancel), _timeout(timeout), _on_close(on_close) {
    connect_to_peer();
}

SocketStream::~SocketStream() {
    sockets::close_socket(_socket);
}

void SocketStream::fail(const std::string& reason) const {
    throw StreamError(_endpoint.name() + ": " + reason);
}

void SocketStream::fail_with_error(int error) const {
    fail(socket_error_text(error, _endpoint.transport));
}

void SocketStream::connect_to_peer() {
    const LookupResult lookup = look_up(_endpoint, _cancel);
    if (lookup.cancelled) fail("connection stopped");
    if (!lookup.error.empty()) fail(lookup.error);
    const bool tcp = _endpoint.transport == SocketTransport::Tcp;
    std::string last_failure = CONNECTION_REFUSED_TEXT;
    // Each address in turn, as a host name may stand for several.
    for (const SocketAddress& address : lookup.addresses) {
        _socket = sockets::open_socket(address.family, tcp ? SOCK_STREAM : SOCK_DGRAM);
        if (_socket == sockets::NO_SOCKET) fail_with_error(sockets::last_error());
        int error = 0;
        if (::connect(_socket, reinterpret_cast<const sockaddr*>(&address.address),
                      address.length) != 0)
            error = sockets::last_error();
        bool timed_out = false;
        if (sockets::connect_pending(error)) {
            const Wait waited = wait_for(POLLOUT, CONNECT_TIMEOUT_MS);
            if (waited == Wait::Cancelled) {
                sockets::close_socket(_socket);
                _socket = sockets::NO_SOCKET;
                fail("connection stopped");
            }
            timed_out = waited == Wait::TimedOut;
            error = timed_out ? 0 : sockets::connect_error(_socket);
        }
        if (error == 0 && !timed_out) {
            if (tcp) {
                // Commands are a few bytes each; they go out at once, not after the next ack.
                sockets::send_without_delay(_socket);
            } else {
                // A datagram source learns where to send from the first datagram it receives;
                // an empty one carries no command. A closed port answers it with a refusal.
                (void)sockets::send_bytes(_socket, "", 0);
            }
            return;
        }
        last_failure =
            timed_out ? CONNECTION_TIMED_OUT_TEXT : socket_error_text(error, _endpoint.transport);
        sockets::close_socket(_socket);
        _socket = sockets::NO_SOCKET;
    }
    fail(last_failure);
}

SocketStream::Wait SocketStream::wait_for(short events, int milliseconds) const {
    const sockets::Handle cancel_handle = _cancel.poll_handle();
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        if (_cancel.requested()) return Wait::Cancelled;
        int slice = milliseconds < 0 ? -1 : milliseconds_left(deadline);
        if (cancel_handle == sockets::NO_SOCKET && (slice < 0 || slice > CANCEL_SLICE_MS))
            slice = CANCEL_SLICE_MS;
        pollfd handles[] = {{_socket, events, 0}, {cancel_handle, POLLIN, 0}};
        const int ready = sockets::poll_sockets(handles, 2, slice);
        if (handles[0].revents != 0) return Wait::Ready;
        // The next call on the socket reports the failure.
        if (ready < 0 && !sockets::interrupted(sockets::last_error())) return Wait::Ready;
        if (_cancel.requested()) return Wait::Cancelled;
        if (milliseconds >= 0 && milliseconds_left(deadline) == 0) return Wait::TimedOut;
    }
}

void SocketStream::receive() {
    _received.erase(0, _read_from);
    _read_from = 0;
    const std::size_t had = _received.size();
    _received.resize(had + RECEIVE_CHUNK);
    const std::ptrdiff_t got =
        sockets::receive_bytes(_socket, _received.data() + had, RECEIVE_CHUNK);
    const int error = got < 0 ? sockets::last_error() : 0;
    _received.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
    if (got > 0) return;
    // An empty datagram is a datagram; an empty TCP read is the peer's end of stream.
    if (got == 0) {
        if (_endpoint.transport == SocketTransport::Tcp) _closed = true;
        return;
    }
    if (sockets::would_block(error) || sockets::interrupted(error)) return;
    fail_with_error(error);
}

bool SocketStream::take_received(Bytes& data, std::size_t limit, Until until) {
    std::size_t take = std::min(limit - data.size(), _received.size() - _read_from);
    bool complete = data.size() + take >= limit;
    if (until == Until::LineFeed) {
        const auto line_feed = _received.find('\n', _read_from);
        if (line_feed != Bytes::npos && line_feed - _read_from < take) {
            take = line_feed - _read_from + 1;
            complete = true;
        }
    }
    data.append(_received, _read_from, take);
    // The taken bytes stay until the next receive: erasing them here would move the rest of the
    // buffer for every byte a caller reads on its own.
    _read_from += take;
    return complete;
}

Bytes SocketStream::read_until(std::size_t limit, Until until) {
    Bytes data;
    const auto start = Clock::now();
    const long long budget_ms =
        _timeout ? static_cast<long long>(std::ceil(*_timeout * 1000.0)) : -1;
    bool polled = false;  // a time-out of 0 still takes what the socket holds
    while (true) {
        if (take_received(data, limit, until)) return data;
        if (until == Until::Some && !data.empty()) return data;
        if (_closed) {
            if (!data.empty() || _on_close == OnClose::EndOfStream) return data;
            fail(CONNECTION_CLOSED_TEXT);
        }
        int wait_ms = -1;
        if (budget_ms >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= budget_ms && polled) return data;
            wait_ms = static_cast<int>(std::max<long long>(budget_ms - spent, 0));
        }
        const Wait waited = wait_for(POLLIN, wait_ms);
        polled = true;
        if (waited == Wait::Cancelled) return data;
        if (waited == Wait::Ready) receive();
    }
}

Bytes SocketStream::read(std::size_t n) {
    if (n == 0) return {};
    return read_until(n, Until::Limit);
}

Bytes SocketStream::read_some(std::size_t n) {
    if (n == 0) return {};
    return read_until(n, Until::Some);
}

Bytes SocketStream::readline(std::size_t limit) {
    if (limit == 0) return {};
    return read_until(limit, Until::LineFeed);
}

void SocketStream::write(const Bytes& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const std::ptrdiff_t put =
            sockets::send_bytes(_socket, data.data() + sent, data.size() - sent);
        if (put >= 0) {
            sent += static_cast<std::size_t>(put);
            continue;
        }
        const int error = sockets::last_error();
        if (sockets::interrupted(error)) continue;
        if (!sockets::would_block(error)) fail_with_error(error);
        const Wait waited = wait_for(POLLOUT, WRITE_TIMEOUT_MS);
        if (waited == Wait::Cancelled) return;
        if (waited == Wait::TimedOut) fail("write timeout");
    }
}

bool SocketStream::wait_for_news(sockets::Handle news_handle, int wait_ms) {
    if (_read_from < _received.size() || _closed) return false;
    const sockets::Handle cancel_handle = _cancel.poll_handle();
    if (cancel_handle == sockets::NO_SOCKET || news_handle == sockets::NO_SOCKET) return false;
    pollfd handles[] = {{_socket, POLLIN, 0}, {cancel_handle, POLLIN, 0}, {news_handle, POLLIN, 0}};
    return sockets::poll_sockets(handles, 3, wait_ms) > 0 && handles[2].revents != 0;
}

}  // namespace orbiscope
