// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shares the receiver's stream with other programs: every byte fed in goes, in order, to each TCP
// client connected at the time (gpsd, chart plotters, a second Orbiscope), either raw or as its
// NMEA sentences only. It only serves: what clients send is read and thrown away, never passed on
// to the receiver.
//
// The server runs on a thread of its own. feed() only queues the bytes, so neither a slow client
// nor the server's work holds up the reader thread; a client that falls MAX_BACKLOG behind is
// dropped. Binding happens on the server thread too, and its failure ("port in use") is reported
// through the notice callback while the connection itself goes on.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "orbiscope/acquisition/wake_signal.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

class StreamServer {
  public:
    enum class Mode { Raw, NmeaOnly };

    struct Settings {
        std::string host;  // the address to listen on; "0.0.0.0" for every interface
        int port = 0;      // 0 lets the system choose (tests)
        Mode mode = Mode::Raw;
    };

    // Both are called on the server thread.
    struct Callbacks {
        std::function<void(const std::string& text, bool error)> notice;
        std::function<void(int clients)> clients_changed;
    };

    static constexpr std::size_t MAX_BACKLOG = 1024 * 1024;
    static constexpr int MAX_CLIENTS = 16;

    StreamServer(Settings settings, Callbacks callbacks);
    // Stops the thread and closes every client.
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    // Any thread. Queues bytes for every connected client.
    void feed(std::string_view bytes);

    // Any thread.
    int client_count() const { return _clients_now; }
    // The port listened on once listening, else 0.
    int port() const { return _port; }

  private:
    class Loop;

    void run();

    const Settings _settings;
    const Callbacks _callbacks;
    std::mutex _mutex;
    Bytes _inbox;  // fed, not yet taken by the server thread
    WakeSignal _news;
    std::atomic_bool _stopping = false;
    std::atomic_int _clients_now = 0;
    std::atomic_int _port = 0;
    std::thread _thread;
};

// The server thread's name, as the system shows it (at most 15 characters).
inline constexpr const char* SERVER_THREAD_NAME = "stream server";

// Texts of the server's notices, after the address they concern and ": ".
inline constexpr const char* PORT_IN_USE_TEXT = "port in use";
inline constexpr const char* CLIENT_BEHIND_TEXT = "dropped, it fell 1 MB behind";
inline constexpr const char* CLIENT_REFUSED_TEXT = "refused, 16 clients are connected";

}  // namespace orbiscope
