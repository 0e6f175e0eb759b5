// SPDX-License-Identifier: GPL-3.0-or-later
// The orbiscope-decode program itself: its arguments, exit codes, help and summary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "orbiscope/build_config.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "support/file_contents.h"
#include "support/loopback_socket.h"

namespace {

namespace fs = std::filesystem;

// Runs the built decoder program through the shell and checks its exit codes, standard output and
// standard error. Each test writes an input file into the fixture's folder or names an address,
// calls run(), then looks at out and err. Both members are replaced by the next run(), so a test
// that compares two runs has to copy them first.
const std::string PROGRAM = ORBISCOPE_BUILD_DIR "/tools/orbiscope-decode/orbiscope-decode";

using orbiscope::testing::read_file;

class DecoderProgram : public ::testing::Test {
  protected:
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests within one process reuse the path, which works because TearDown removes the folder
    // before the next SetUp.
    fs::path dir = fs::temp_directory_path() / ("orbiscope-decode-cli-" + std::to_string(getpid()));
    std::string out, err;

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path input(const std::string& bytes) {
        const fs::path path = dir / "input.bin";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the program starts. The file name is fixed: a second call in a test overwrites
        // the first input.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The exit code; standard output goes to `stdout_to` unless it is empty.
    int run(const std::string& args, const std::string& stdout_to = "") {
        const fs::path out_path = dir / "stdout";
        // The arguments go to the shell unquoted, so "--format Nope" arrives as two arguments.
        // With /dev/null as standard input, a run cannot sit waiting on the terminal.
        const std::string command = PROGRAM + " " + args + " >" +
                                    (stdout_to.empty() ? out_path.string() : stdout_to) + " 2>" +
                                    (dir / "stderr").string() + " </dev/null";
        const int status = std::system(command.c_str());
        // When stdout_to is given, the file "stdout" is not written by this run, so out then holds
        // nothing new and only err and the exit code tell about it.
        out = read_file(out_path);
        err = read_file(dir / "stderr");
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back
        // as 512. A shell ended by a signal has no exit code and gives -1, which matches none of
        // the expected values.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(DecoderProgram, RefusesBadArgumentsWithUsage) {
    const fs::path file = input("");
    // The space after "--gpx=" matters: it leaves the name empty and makes the file a separate
    // argument. The last two cases fail on the address alone, before any connection is needed.
    const struct {
        std::string args;
        std::string reason;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--format Nope", "unknown format \"Nope\""},
        {"--format", "--format needs a format name"},
        {"--status=sometimes", "--status takes \"epoch\" or \"message\""},
        {file.string() + " " + file.string(), "only one input"},
        {"--gpx", "--gpx needs a file name"},
        {"--gpx= " + file.string(), "--gpx needs a file name"},
        {"--gpx t.gpx --status " + file.string(), "--gpx, --rinex and --status cannot be"},
        {"--rinex", "--rinex needs a file name prefix"},
        {"--rinex=r --gpx=t.gpx " + file.string(), "--gpx, --rinex and --status cannot be"},
        {"tcp://127.0.0.1", "tcp://127.0.0.1: no port after the host"},
        {"udp://[::1]:99999", "the port is a number from 1 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: orbiscope-decode"), std::string::npos) << err;
        // Reason and usage belong on standard error, so that a pipe reading the decoded output
        // never receives them.
        EXPECT_TRUE(out.empty());
    }
}

// Status 1 stands for an input that cannot be read, 3 for an output that cannot be written and 0
// for a complete run.
TEST_F(DecoderProgram, ExitCodesTellWhatFailed) {
    const fs::path file =
        input(orbiscope::nmea::make_sentence("GNGGA,120000.00,4807.038,N,01131.000,E,1,08,"
                                             "0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(run((dir / "missing.bin").string()), 1);
    EXPECT_NE(err.find("missing.bin: No such file or directory"), std::string::npos) << err;
    EXPECT_EQ(run(dir.string()), 1);
    EXPECT_NE(err.find(dir.string() + ": Is a directory"), std::string::npos) << err;

    // /dev/full can be opened but fails every write as if the disk were full, so this reaches the
    // write error and not an open error.
    EXPECT_EQ(run("--status " + file.string(), "/dev/full"), 3);
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;

    EXPECT_EQ(run("--gpx " + (dir / "no-folder" / "t.gpx").string() + " " + file.string()), 3);
    EXPECT_NE(err.find("no-folder/t.gpx: No such file or directory"), std::string::npos) << err;
    // Here the GPX file could be created and only the input is missing, so the status must be 1
    // and not 3.
    EXPECT_EQ(run("--gpx=" + (dir / "t.gpx").string() + " " + (dir / "missing.bin").string()), 1);
    EXPECT_NE(err.find("missing.bin: No such file or directory"), std::string::npos) << err;

    EXPECT_EQ(run("--status=message " + file.string()), 0);
    // The latitude 4807.038 means 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173.
    EXPECT_NE(out.find("\"lat\":48.1173"), std::string::npos) << out;
}

TEST_F(DecoderProgram, HelpAndVersionForReadersAndManPages) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_TRUE(out.starts_with(
        "Usage: orbiscope-decode [OPTION]... [FILE | tcp://HOST:PORT | udp://HOST:PORT]\n"))
        << out;
    for (const char* section : {"\nOptions:\n", "\nStatus fields", "\nExit status:\n"})
        EXPECT_NE(out.find(section), std::string::npos) << section;
    EXPECT_TRUE(err.empty());

    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(out, std::string("orbiscope-decode (Orbiscope for Keltara) ") +
                       orbiscope::build::VERSION + "\n");
}

TEST_F(DecoderProgram, SummaryCountsWhatWasNotDecoded) {
    using orbiscope::Bytes;
    using orbiscope::nmea::make_sentence;
    Bytes bad = make_sentence("GNGSA,A,3,01,,,,,,,,,,,,2.5,1.3,2.1,1");
    // Flipping the lowest bit of the first checksum digit always gives another character, '4'
    // becoming '5' for instance, so the checksum is wrong while the sentence keeps its length and
    // shape.
    bad[bad.find('*') + 1] ^= 0x01;
    // Each of the four pieces must land in a different count: the GA sentence under other talkers,
    // the two control bytes under garbage, the altered GSA under bad checksums, and ZDA alone as a
    // decoded sentence.
    const fs::path file = input(make_sentence("GAGSV,1,1,01,02,45,100,40") + "\x01\x02" + bad +
                                make_sentence("GNZDA,120000.00,01,01,2026,00,00"));
    // Input that could not be decoded is reported in the summary but does not make the run fail.
    EXPECT_EQ(run(file.string()), 0);
    EXPECT_NE(err.find("NMEA sentences: 1 (ZDA 1)"), std::string::npos) << err;
    EXPECT_NE(err.find("1 NMEA sentences with a bad checksum"), std::string::npos) << err;
    EXPECT_NE(err.find("1 of other talkers (GA 1)"), std::string::npos) << err;
    EXPECT_NE(err.find("2 bytes of garbage"), std::string::npos) << err;
}

// A live stream decodes as its recording does; the peer closing is the end of the input.
TEST_F(DecoderProgram, ReadsASocketUntilThePeerCloses) {
    using orbiscope::nmea::make_sentence;
    const std::string stream =
        make_sentence("GNGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
        "\xff\xfe" + make_sentence("GNZDA,120000.00,01,01,2026,00,00");
    ASSERT_EQ(run("--status=message " + input(stream).string()), 0);
    // The next run() overwrites out and err, so the file's results are copied to serve as the
    // reference for both address families.
    const std::string from_file = out;
    const std::string file_summary = err;
    for (const int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        orbiscope::testing::LoopbackPort peer(family, SOCK_STREAM);
        // run() blocks until the program ends, so the peer has to serve from a thread of its own.
        // If nobody connects within the time limit, the thread returns and join() does not hang.
        std::thread serve([&] {
            // Sent in two pieces, as a bridge passes bytes on as they come.
            const auto host = peer.accept(std::chrono::seconds(30));
            if (!host) return;
            // The first 20 bytes are "$GNGGA,120000.00,480", which cuts the sentence inside its
            // latitude. The decoder has to join the pieces whatever size its reads have.
            host.send_all(stream.substr(0, 20));
            host.send_all(stream.substr(20));
        });
        // The brackets keep the colons of the IPv6 address apart from the one before the port.
        const std::string host = family == AF_INET ? "127.0.0.1" : "[::1]";
        EXPECT_EQ(run("--status=message tcp://" + host + ":" + std::to_string(peer.port())), 0);
        serve.join();
        EXPECT_EQ(out, from_file);
        EXPECT_EQ(err, file_summary);
    }

    orbiscope::testing::LoopbackPort closed(AF_INET, SOCK_STREAM, false);
    const std::string name = "127.0.0.1:" + std::to_string(closed.port());
    EXPECT_EQ(run("tcp://" + name), 1);
    // Comparing err as a whole also proves that neither usage text nor a summary follows the
    // message. A refused connection ends with status 1, just like a missing file.
    EXPECT_EQ(err, "orbiscope-decode: " + name + ": connection refused\n");
}

}  // namespace
