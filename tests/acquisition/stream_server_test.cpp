// SPDX-License-Identifier: GPL-3.0-or-later
// The shared stream against clients on the loopback interface.
#include "orbiscope/acquisition/stream_server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "orbiscope/protocol/nmea_checksum.h"
#include "support/loopback_socket.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::connect_loopback;
using testing::Socket;

constexpr auto WAIT = 10s;

// A server on a free loopback port, and what its callbacks reported.
class ServedStream {
  public:
    explicit ServedStream(StreamServer::Mode mode = StreamServer::Mode::Raw, int port = 0)
        : server({"127.0.0.1", port, mode}, {[this](const std::string& text, bool error) {
                                                 std::lock_guard lock(_mutex);
                                                 _notices.push_back({text, error});
                                                 _changed.notify_all();
                                             },
                                             [this](int clients) {
                                                 std::lock_guard lock(_mutex);
                                                 _clients = clients;
                                                 _changed.notify_all();
                                             }}) {}

    // Waits for the first notice: listening, or why not.
    std::pair<std::string, bool> first_notice() {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, WAIT, [&] { return !_notices.empty(); });
        return _notices.empty() ? std::pair<std::string, bool>{"none", true} : _notices.front();
    }
    bool wait_for_notice(const std::string& text) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, WAIT, [&] {
            for (const auto& notice : _notices)
                if (notice.first == text) return true;
            return false;
        });
    }
    bool wait_for_clients(int count) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, WAIT, [&] { return _clients == count; });
    }
    Socket connect() {
        first_notice();
        return connect_loopback(server.port());
    }

  private:
    // Before the server, whose thread reports into them from its start.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::pair<std::string, bool>> _notices;
    int _clients = 0;

  public:
    StreamServer server;
};

// Every client gets every byte fed while it is connected, in order, however the bytes were cut;
// what a client sends changes nothing.
#ifdef __linux__
// The system shows the server's thread by its name, which the live benchmark times it by.
TEST(StreamServer, ItsThreadGoesByItsName) {
    ServedStream served;
    served.first_notice();  // the thread is running
    int named = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == SERVER_THREAD_NAME) ++named;
    }
    EXPECT_EQ(named, 1);
}
#endif

TEST(StreamServer, ServesEveryClientTheRawStreamFromWhenItConnected) {
    ServedStream served;
    const auto notice = served.first_notice();
    EXPECT_EQ(notice, std::make_pair(
                          "Sharing the stream on 127.0.0.1:" + std::to_string(served.server.port()),
                          false));
    Socket early = served.connect();
    ASSERT_TRUE(served.wait_for_clients(1));
    served.server.feed("before");
    early.send_all(std::string(10000, 'x'));  // a client talking back
    ASSERT_EQ(early.receive(6, WAIT), "before");
    Socket late = served.connect();
    ASSERT_TRUE(served.wait_for_clients(2));
    std::string stream;
    for (int i = 0; i < 2000; ++i) stream += "\xb5\x62" + std::to_string(i) + std::string(1, '\0');
    for (std::size_t at = 0; at < stream.size(); at += 7) served.server.feed(stream.substr(at, 7));
    EXPECT_EQ(early.receive(stream.size(), WAIT), stream);
    EXPECT_EQ(late.receive(stream.size(), WAIT), stream);
    EXPECT_EQ(served.server.client_count(), 2);
    late.reset();
    EXPECT_TRUE(served.wait_for_clients(1));
}

// In NMEA mode a client gets the whole sentences only: binary frames, broken and damaged
// sentences between them stay out, even where a frame holds a "$".
TEST(StreamServer, NmeaModeServesWholeSentencesOnly) {
    ServedStream served(StreamServer::Mode::NmeaOnly);
    Socket client = served.connect();
    ASSERT_TRUE(served.wait_for_clients(1));
    const Bytes gga =
        nmea::make_sentence("GPGGA,120000.00,5545.348,N,03737.038,E,1,08,1.0,156.0,M,,,,");
    const Bytes rmc =
        nmea::make_sentence("GNRMC,120000.00,A,5545.348,N,03737.038,E,0.0,0.0,010126,,");
    Bytes damaged = nmea::make_sentence("GPGSA,A,3,01,02");
    damaged[5] = 'X';
    const Bytes frame = std::string("KLTR\x05$GP\x00\x7f\xff", 11);
    const Bytes cut = "$GPVTG,0.0,T,";
    const Bytes fed = frame + gga + cut + frame + damaged + "\x01\x02" + rmc + frame;
    for (const char c : fed) served.server.feed(std::string(1, c));
    EXPECT_EQ(client.receive(gga.size() + rmc.size(), WAIT), gga + rmc);
}

// A client that stops reading is dropped once it is 1 MB behind, with a notice; the others go
// on getting everything.
TEST(StreamServer, DropsAClientThatFallsTooFarBehind) {
    ServedStream served;
    Socket reader = served.connect();
    Socket stuck;
    {
        // A small receive buffer, so the system's own buffering is soon full.
        stuck = Socket(sockets::open_socket(AF_INET, SOCK_STREAM));
        const int small = 4096;
        setsockopt(stuck.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small),
                   sizeof small);
        ASSERT_TRUE(testing::connect_to_loopback(stuck, served.server.port()));
    }
    ASSERT_TRUE(served.wait_for_clients(2));
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(stuck.get(), reinterpret_cast<sockaddr*>(&local), &length);
    const std::string stuck_name = "127.0.0.1:" + std::to_string(ntohs(local.sin_port));

    // The stream goes on at the pace the reading client takes it.
    const std::string piece(64 * 1024, 'k');
    constexpr int MOST_PIECES = 16 * 16;  // 16 MB: far past the system's buffers and the backlog
    const std::string dropped = "Stream client " + stuck_name + ": dropped, it fell 1 MB behind";
    int pieces = 0;
    for (; pieces < MOST_PIECES && served.server.client_count() == 2; ++pieces) {
        served.server.feed(piece);
        ASSERT_EQ(reader.receive(piece.size(), WAIT), piece);
    }
    // Dropped soon after its backlog passed 1 MB: the system held little more for it.
    EXPECT_LE(static_cast<std::size_t>(pieces) * piece.size(), 2 * StreamServer::MAX_BACKLOG);
    EXPECT_TRUE(served.wait_for_notice(dropped));
    served.server.feed("after");
    EXPECT_EQ(reader.receive(5, WAIT), "after");
    EXPECT_TRUE(served.wait_for_clients(1));
    EXPECT_TRUE(stuck.closed_by_peer(WAIT));
}

// Sixteen clients are served; the next is turned away with a notice.
TEST(StreamServer, TurnsAwayTheSeventeenthClient) {
    ServedStream served;
    std::vector<Socket> clients;
    for (int i = 0; i < StreamServer::MAX_CLIENTS; ++i) clients.push_back(served.connect());
    ASSERT_TRUE(served.wait_for_clients(StreamServer::MAX_CLIENTS));
    Socket extra = served.connect();
    EXPECT_TRUE(extra.closed_by_peer(WAIT));
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(extra.get(), reinterpret_cast<sockaddr*>(&local), &length);
    EXPECT_TRUE(
        served.wait_for_notice("Stream client 127.0.0.1:" + std::to_string(ntohs(local.sin_port)) +
                               ": refused, 16 clients are connected"));
    served.server.feed("still served");
    for (const Socket& client : clients) EXPECT_EQ(client.receive(12, WAIT), "still served");
    EXPECT_EQ(served.server.client_count(), StreamServer::MAX_CLIENTS);
}

// A thousand clients that connect and leave, one after the other, leave nothing behind: each is
// counted in and out, and the next client is served.
TEST(StreamServer, OutlivesAThousandClientsComingAndGoing) {
    ServedStream served;
    served.first_notice();
    for (int i = 0; i < 1000; ++i) {
        Socket client = connect_loopback(served.server.port());
        ASSERT_TRUE(client) << i;
        ASSERT_TRUE(served.wait_for_clients(1)) << i;
        client.reset();
        ASSERT_TRUE(served.wait_for_clients(0)) << i;
    }
    Socket last = served.connect();
    ASSERT_TRUE(served.wait_for_clients(1));
    served.server.feed("still here");
    EXPECT_EQ(last.receive(10, WAIT), "still here");
}

// A port another program listens on is reported; the server then serves nobody and feeding it
// does no harm.
TEST(StreamServer, ReportsAPortInUse) {
    testing::LoopbackPort taken(AF_INET, SOCK_STREAM);
    ServedStream served(StreamServer::Mode::Raw, taken.port());
    const auto notice = served.first_notice();
    EXPECT_EQ(notice, std::make_pair("Stream server 127.0.0.1:" + std::to_string(taken.port()) +
                                         ": port in use",
                                     true));
    served.server.feed("nobody");
    EXPECT_EQ(served.server.client_count(), 0);
    EXPECT_EQ(served.server.port(), 0);
}

}  // namespace
}  // namespace orbiscope
