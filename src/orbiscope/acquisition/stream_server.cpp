// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/stream_server.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include <chrono>
#include <memory>
#include <vector>

#include "orbiscope/protocol/nmea_sentence_filter.h"
#include "orbiscope/protocol/socket_system.h"

namespace orbiscope {

namespace {

// Waiting connections the system keeps before the server accepts them.
constexpr int LISTEN_BACKLOG = 8;
// The least time between two batches of fed bytes sent to the clients.
constexpr std::chrono::milliseconds BATCH_INTERVAL{50};
// The system's send buffer for each client. Left to itself it grows to several megabytes, which
// a client that stopped reading would fill before its backlog here grew at all: it would be
// dropped minutes late, holding that much of the system's memory. Seconds of the stream at
// receiver rates, on any network.
constexpr int CLIENT_SEND_BUFFER = 64 * 1024;
// Bytes a client sends are read in pieces of this size and dropped.
constexpr std::size_t DISCARD_CHUNK = 4096;

std::string address_name(const sockaddr_storage& address) {
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        port = ntohs(v6.sin6_port);
        return std::string("[") + host + "]:" + std::to_string(port);
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
    port = ntohs(v4.sin_port);
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace

// The server thread's state: the listening socket and the clients.
class StreamServer::Loop {
    struct Client {
        sockets::Handle socket = sockets::NO_SOCKET;
        std::string name;  // "address:port", for the notices
        Bytes backlog;     // not yet taken by the client, from `sent` on
        std::size_t sent = 0;

        std::size_t waiting() const { return backlog.size() - sent; }
    };

  public:
    explicit Loop(StreamServer& server) : _server(server) {}
    ~Loop() {
        for (const Client& client : _clients) sockets::close_socket(client.socket);
        sockets::close_socket(_listener);
    }

    void run() {
        if (!listen_on(_server._settings)) return;
        while (!_server._stopping) {
            std::vector<pollfd> handles;
            handles.push_back({_listener, POLLIN, 0});
            handles.push_back({_server._news.poll_handle(), POLLIN, 0});
            for (const Client& client : _clients)
                handles.push_back({client.socket,
                                   static_cast<short>(POLLIN | (client.waiting() ? POLLOUT : 0)),
                                   0});
            // Bytes fed soon after the last batch wait for the next one: a few wake-ups and
            // sends a second, not one per read of the reader.
            const auto now = std::chrono::steady_clock::now();
            const bool gathering = now < _next_batch;
            int timeout_ms = -1;
            if (gathering) {
                handles[1].fd = sockets::NO_SOCKET;  // left out of this poll
                timeout_ms = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(_next_batch - now).count());
            }
            if (sockets::poll_sockets(handles.data(), handles.size(), timeout_ms) < 0 &&
                !sockets::interrupted(sockets::last_error()))
                return;
            if (_server._stopping) return;
            // Sockets first: a closed client is removed before the new bytes would be queued.
            for (std::size_t i = handles.size(); i-- > 2;) serve(i - 2, handles[i].revents);
            if (gathering ? std::chrono::steady_clock::now() >= _next_batch
                          : handles[1].revents != 0) {
                distribute();
                _next_batch = std::chrono::steady_clock::now() + BATCH_INTERVAL;
            }
            if (handles[0].revents) accept_clients();
        }
    }

  private:
    bool listen_on(const Settings& settings) {
        const std::string name = settings.host + ":" + std::to_string(settings.port);
        const auto failed = [&](const std::string& why) {
            notice("Stream server " + name + ": " + why, true);
            return false;
        };
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(settings.port);
        if (const int code =
                sockets::resolve(settings.host.empty() ? nullptr : settings.host.c_str(),
                                 port.c_str(), hints, &found))
            return failed(sockets::resolver_error_text(code));
        std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);
        const auto system_failure = [&] {
            return failed(sockets::error_text(sockets::last_error()));
        };
        _listener = sockets::open_socket(found->ai_family, SOCK_STREAM);
        if (_listener == sockets::NO_SOCKET) return system_failure();
        // Another program listening on the port still refuses the bind.
        sockets::prepare_listener(_listener);
        if (bind(_listener, found->ai_addr, static_cast<socklen_t>(found->ai_addrlen)) != 0) {
            const int error = sockets::last_error();
            return failed(sockets::fault_of(error) == sockets::Fault::AddressInUse
                              ? PORT_IN_USE_TEXT
                              : sockets::error_text(error));
        }
        if (listen(_listener, LISTEN_BACKLOG) != 0) return system_failure();
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&bound), &length);
        _server._port =
            ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
        notice("Sharing the stream on " + settings.host + ":" + std::to_string(_server._port),
               false);
        return true;
    }

    void accept_clients() {
        while (true) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const sockets::Handle socket = sockets::accept_connection(_listener, &address, &length);
            if (socket == sockets::NO_SOCKET) return;
            const std::string name = address_name(address);
            if (_clients.size() >= static_cast<std::size_t>(MAX_CLIENTS)) {
                sockets::close_socket(socket);
                notice("Stream client " + name + ": " + CLIENT_REFUSED_TEXT, true);
                continue;
            }
            // Winsock takes the value as bytes, POSIX as anything.
            setsockopt(socket, SOL_SOCKET, SO_SNDBUF,
                       reinterpret_cast<const char*>(&CLIENT_SEND_BUFFER),
                       sizeof CLIENT_SEND_BUFFER);
            _clients.push_back({socket, name, {}, 0});
            clients_changed();
        }
    }

    // Takes what was fed and queues it for every client.
    void distribute() {
        _server._news.clear();
        {
            std::lock_guard lock(_server._mutex);
            _taken.swap(_server._inbox);
        }
        if (_server._settings.mode == Mode::NmeaOnly) _taken = _filter.feed(_taken);
        if (!_taken.empty()) {
            for (std::size_t i = _clients.size(); i-- > 0;) {
                Client& client = _clients[i];
                client.backlog += _taken;
                if (!send_backlog(client)) {
                    remove(i);
                } else if (client.waiting() > MAX_BACKLOG) {
                    notice("Stream client " + client.name + ": " + CLIENT_BEHIND_TEXT, true);
                    remove(i);
                }
            }
        }
        _taken.clear();
    }

    void serve(std::size_t index, short events) {
        if (events == 0) return;
        Client& client = _clients[index];
        if (events & POLLIN) {
            char discard[DISCARD_CHUNK];
            const std::ptrdiff_t got =
                sockets::receive_bytes(client.socket, discard, sizeof discard);
            const int error = got < 0 ? sockets::last_error() : 0;
            if (got == 0 ||
                (got < 0 && !sockets::would_block(error) && !sockets::interrupted(error))) {
                remove(index);
                return;
            }
        }
        if ((events & (POLLERR | POLLHUP | POLLNVAL)) ||
            ((events & POLLOUT) && !send_backlog(client)))
            remove(index);
    }

    // Sends what the client takes now; false when the client has gone.
    static bool send_backlog(Client& client) {
        while (client.waiting() > 0) {
            const std::ptrdiff_t put = sockets::send_bytes(
                client.socket, client.backlog.data() + client.sent, client.waiting());
            if (put < 0) {
                const int error = sockets::last_error();
                if (!sockets::would_block(error) && !sockets::interrupted(error)) return false;
                // What was sent goes once it is the larger part, so the backlog stays bounded.
                if (client.sent > client.waiting()) {
                    client.backlog.erase(0, client.sent);
                    client.sent = 0;
                }
                return true;
            }
            client.sent += static_cast<std::size_t>(put);
        }
        client.backlog.clear();
        client.sent = 0;
        return true;
    }

    void remove(std::size_t index) {
        sockets::close_socket(_clients[index].socket);
        _clients.erase(_clients.begin() + static_cast<std::ptrdiff_t>(index));
        clients_changed();
    }

    void clients_changed() {
        _server._clients_now = static_cast<int>(_clients.size());
        if (_server._callbacks.clients_changed)
            _server._callbacks.clients_changed(static_cast<int>(_clients.size()));
    }

    void notice(const std::string& text, bool error) {
        if (_server._callbacks.notice) _server._callbacks.notice(text, error);
    }

    StreamServer& _server;
    sockets::Handle _listener = sockets::NO_SOCKET;
    std::vector<Client> _clients;
    nmea::SentenceFilter _filter;
    Bytes _taken;
    std::chrono::steady_clock::time_point _next_batch{};
};

StreamServer::StreamServer(Settings settings, Callbacks callbacks)
    : _settings(std::move(settings)), _callbacks(std::move(callbacks)) {
    _thread = std::thread([this] { run(); });
}

StreamServer::~StreamServer() {
    _stopping = true;
    _news.ring();
    _thread.join();
}

void StreamServer::run() {
#ifdef __linux__
    // Named for top -H, a debugger and the live benchmark, which times this thread alone.
    pthread_setname_np(pthread_self(), SERVER_THREAD_NAME);
#endif
    Loop loop(*this);
    loop.run();
}

void StreamServer::feed(std::string_view bytes) {
    // Nobody to serve: the bytes would only be thrown away on the other thread.
    if (bytes.empty() || _clients_now == 0) return;
    bool was_empty;
    {
        std::lock_guard lock(_mutex);
        was_empty = _inbox.empty();
        _inbox.append(bytes);
    }
    // One wake-up per batch: the server takes everything that came meanwhile in one go.
    if (was_empty) _news.ring();
}

}  // namespace orbiscope
