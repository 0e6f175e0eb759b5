// SPDX-License-Identifier: GPL-3.0-or-later
// The kltr-sim program itself: recordings in a file, and a live line on a pseudo-terminal that
// answers commands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "support/file_contents.h"
#include "support/loopback_socket.h"
#include "support/sim_process.h"

using namespace orbiscope;
namespace fs = std::filesystem;

namespace {

// Runs the built simulator as a separate process and judges it by its files, exit codes and live
// output. The Recording tests let it write a file, then read that back with the app's own reader
// and compare it with the report on stderr. The live tests talk to it over a pseudo-terminal or a
// loopback socket: they wait for output, send command frames and expect the answers in order. Each
// wait has a time limit, so a silent simulator fails a test instead of hanging it.
const std::string kProgram = orbiscope::testing::SimProcess::program();

using orbiscope::testing::read_file;

class Recording : public ::testing::Test {
  protected:
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("kltr-sim-test-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program through the shell and returns its exit code, or -1 if the shell did not
    // exit normally. Each run overwrites the stderr file, so a test must read it before the next
    // run.
    int run(const std::string& args) {
        const std::string command =
            kProgram + " " + args + " 2>" + (dir / "stderr").string() + " >/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The program on a pty, and the app's end of the line.
class LiveSimulator {
  public:
    explicit LiveSimulator(const std::vector<std::string>& options) : _process(options) {}
    // The line is closed here, before the members are destroyed, so the descriptor is gone by the
    // time _process goes.
    ~LiveSimulator() {
        if (_fd >= 0) close(_fd);
    }

    // Must succeed before send, wait_for or closes_within is used, since they work on _fd. Returns
    // false if the device cannot be opened or its modes cannot be read or set.
    bool open_line() {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal, where a hang-up
        // could signal the test itself.
        _fd = open(device().c_str(), O_RDWR | O_NOCTTY);
        termios modes{};
        if (_fd < 0 || tcgetattr(_fd, &modes) != 0) return false;
        // Raw mode turns off echo, line buffering and character translation, any of which would
        // alter binary frames or hold them back.
        cfmakeraw(&modes);
        return tcsetattr(_fd, TCSANOW, &modes) == 0;
    }
    void send(const Bytes& bytes) {
        // A short write counts as a failure too. The assertion only leaves this method; the
        // calling test runs on.
        ASSERT_EQ(write(_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `wanted` has come, or gives up after the limit; returns whether it came.
    bool wait_for(const Bytes& wanted, std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The search covers everything kept so far, so text split over two reads is still found,
        // and so is text that came along with an earlier match.
        while (_received.find(wanted) == Bytes::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd watch{_fd, POLLIN, 0};
            // Zero from poll means the time ran out and a negative value an error; both give up.
            // The time left is worked out anew each round, so steady output cannot stretch the
            // limit.
            if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = read(_fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            _received.append(buffer, static_cast<std::size_t>(n));
        }
        // Drops everything up to the end of the match, so the next wait can only be met by later
        // bytes. Successive waits therefore check the order of the answers as well.
        _received.erase(0, _received.find(wanted) + wanted.size());
        return true;
    }
    // Reads on until the line closes (true) or the limit passes (false).
    bool closes_within(std::chrono::seconds limit) {
        // What is read here is thrown away and never reaches _received, so a wait_for afterwards
        // would not see it.
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd watch{_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0)
                return false;
            if (watch.revents & POLLHUP) return true;
            char buffer[4096];
            // End of file and a read error both count as closed, because a pty whose other end has
            // gone may report either.
            if (read(_fd, buffer, sizeof buffer) <= 0) return true;
        }
    }
    int stop() { return _process.stop(); }
    const std::string& device() const { return _process.device(); }

  private:
    orbiscope::testing::SimProcess _process;
    int _fd = -1;
    Bytes _received;
};

}  // namespace

TEST_F(Recording, KltrRecordingHoldsTheEpochsAskedFor) {
    const fs::path file = dir / "kltr.bin";
    ASSERT_EQ(run("--output " + file.string() + " --epochs 600 --rate 10 --protocol kltr"), 0);
    FileStream stream(file.string());
    KLTRReader reader(stream);
    int solutions = 0;
    // The loop ends when no raw bytes come back, not at the first unparsed message; messages of
    // other types are passed over.
    for (auto result = reader.read(); result.raw; result = reader.read())
        if (const auto x = std::dynamic_pointer_cast<const Message_x>(result.parsed)) {
            ++solutions;
            EXPECT_EQ(x->status, 2);
            EXPECT_TRUE(x->vflg);
        }
    EXPECT_EQ(solutions, 600);
    EXPECT_NE(read_file(dir / "stderr").find("600 epochs"), std::string::npos);
}

TEST_F(Recording, NmeaRecordingParsesAndFaultsAreCounted) {
    const fs::path file = dir / "nmea.bin";
    ASSERT_EQ(run("--output " + file.string() + " --seconds 30 --faults nmea-checksum=0.1"), 0);
    FileStream stream(file.string());
    KLTRReader reader(stream, nmea::parse_message);
    // A message with raw bytes but no parsed result was refused. With checksum faults alone
    // switched on, that number must equal the simulator's own count.
    int good = 0, refused = 0;
    for (auto result = reader.read(); result.raw; result = reader.read())
        (result.parsed ? good : refused) += 1;
    EXPECT_GT(good, 30 * 10);
    const std::string report = read_file(dir / "stderr");
    // The line feed pins the whole number: without it a count of 1 would also match a report of
    // 12.
    EXPECT_NE(report.find("nmea-checksum: " + std::to_string(refused) + "\n"), std::string::npos)
        << report;
    EXPECT_GT(refused, 0);
}

TEST_F(Recording, BadUseEndsWithAReason) {
    // Exit code 2 stands for a wrong command line, and 1 further down for a valid one whose file
    // cannot be created.
    EXPECT_EQ(run("--rate 7 --pty"), 2);
    EXPECT_NE(read_file(dir / "stderr").find("--rate: 1, 10 or 20"), std::string::npos);
    EXPECT_EQ(run("--output " + (dir / "x").string()), 2);  // no length given
    EXPECT_EQ(run("--output /nonexistent-dir/rec.bin --epochs 1"), 1);
    EXPECT_NE(read_file(dir / "stderr").find("cannot create"), std::string::npos);
}

TEST(LiveLine, AnswersTheIdentityPollAndSwitchesProtocol) {
    LiveSimulator simulator({"--rate", "10", "--seconds", "120"});
    ASSERT_EQ(simulator.device().rfind("/dev/pts/", 0), 0u) << simulator.device();
    ASSERT_TRUE(simulator.open_line());
    EXPECT_TRUE(simulator.wait_for("$GNZDA"));

    simulator.send(identity_poll_frame());
    EXPECT_TRUE(simulator.wait_for("KLTR+V+VKLTRv"));

    // Both commands go out in one write, and the acknowledgements must come back to back in the
    // same order. The wait for "KLTRx" then shows that solutions really flow.
    simulator.send(kltr_output_frame() + solution_rate_frame(20));
    EXPECT_TRUE(simulator.wait_for("KLTR+X+XKLTR+5+5"));
    EXPECT_TRUE(simulator.wait_for("KLTRx"));

    simulator.send(Bytes("KLTRX\x00\x00\x00\x00\x00", 10));  // wrong checksum
    EXPECT_TRUE(simulator.wait_for("KLTR-X-X"));
    EXPECT_EQ(simulator.stop(), 0);
}

TEST(LiveLine, HangUpClosesTheLine) {
    // This seed hangs up at the 18th epoch sent while the line is open.
    LiveSimulator simulator({"--seed", "4", "--rate", "10", "--faults", "hangup=0.1"});
    ASSERT_TRUE(simulator.open_line());
    EXPECT_TRUE(simulator.wait_for("$GNZDA"));
    // At 10 epochs a second the 18th comes after about 1.8 seconds, so 20 leave ample room for a
    // slow machine.
    EXPECT_TRUE(simulator.closes_within(std::chrono::seconds(20)));
    EXPECT_EQ(simulator.stop(), 0);
}

// The data port on a socket: a host connects as to a serial-to-network bridge; a second host
// waits until the first leaves.
TEST(LiveSocket, ServesOneHostAtATimeAndAnswersCommands) {
    // Port 0 lets the system pick a free port; the simulator reports the real one, which device()
    // passes on.
    orbiscope::testing::SimProcess simulator({"--tcp", "0", "--rate", "10", "--seconds", "120"});
    const std::string prefix = "127.0.0.1:";
    ASSERT_EQ(simulator.device().rfind(prefix, 0), 0u) << simulator.device();
    const int port = std::stoi(simulator.device().substr(prefix.size()));
    const auto wait = std::chrono::seconds(10);

    auto first = orbiscope::testing::connect_loopback(port);
    ASSERT_TRUE(first);
    std::string received;
    EXPECT_TRUE(first.wait_for("$GNZDA", received, wait));
    first.send_all(identity_poll_frame());
    EXPECT_TRUE(first.wait_for("KLTR+V+VKLTRv", received, wait));
    first.send_all(kltr_output_frame());
    EXPECT_TRUE(first.wait_for("KLTR+X+X", received, wait));
    EXPECT_TRUE(first.wait_for("KLTRx", received, wait));

    // The connection is made while the first host is still on. It waits to be served until reset
    // closes the first one.
    auto second = orbiscope::testing::connect_loopback(port);
    ASSERT_TRUE(second);
    first.reset();
    std::string second_received;
    // The receiver kept the protocol the first host chose.
    EXPECT_TRUE(second.wait_for("KLTRx", second_received, wait));
    EXPECT_EQ(simulator.stop(), 0);
}

TEST(LiveSocket, HangUpClosesTheConnection) {
    orbiscope::testing::SimProcess simulator(
        {"--tcp", "0", "--seed", "4", "--rate", "10", "--faults", "hangup=0.1"});
    auto host = orbiscope::testing::connect_loopback(
        std::stoi(simulator.device().substr(simulator.device().find(':') + 1)));
    ASSERT_TRUE(host);
    EXPECT_TRUE(host.closed_by_peer(std::chrono::seconds(20)));
    EXPECT_EQ(simulator.stop(), 0);
}
