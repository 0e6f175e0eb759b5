// SPDX-License-Identifier: GPL-3.0-or-later
// The orbiscope-decode program itself: its arguments, exit codes, help and summary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "orbiscope/build_config.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace {

namespace fs = std::filesystem;

const std::string PROGRAM = ORBISCOPE_BUILD_DIR "/tools/orbiscope-decode/orbiscope-decode";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DecoderProgram : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("orbiscope-decode-cli-" + std::to_string(getpid()));
    std::string out, err;

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path input(const std::string& bytes) {
        const fs::path path = dir / "input.bin";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The exit code; standard output goes to `stdout_to` unless it is empty.
    int run(const std::string& args, const std::string& stdout_to = "") {
        const fs::path out_path = dir / "stdout";
        const std::string command = PROGRAM + " " + args + " >" +
                                    (stdout_to.empty() ? out_path.string() : stdout_to) + " 2>" +
                                    (dir / "stderr").string() + " </dev/null";
        const int status = std::system(command.c_str());
        out = read_file(out_path);
        err = read_file(dir / "stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(DecoderProgram, RefusesBadArgumentsWithUsage) {
    const fs::path file = input("");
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
        {"--gpx t.gpx --status " + file.string(), "--gpx and --status cannot be combined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: orbiscope-decode"), std::string::npos) << err;
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(DecoderProgram, ExitCodesTellWhatFailed) {
    const fs::path file =
        input(orbiscope::nmea::make_sentence("GNGGA,120000.00,4807.038,N,01131.000,E,1,08,"
                                             "0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(run((dir / "missing.bin").string()), 1);
    EXPECT_NE(err.find("missing.bin: No such file or directory"), std::string::npos) << err;
    EXPECT_EQ(run(dir.string()), 1);
    EXPECT_NE(err.find(dir.string() + ": Is a directory"), std::string::npos) << err;

    EXPECT_EQ(run("--status " + file.string(), "/dev/full"), 3);
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;

    EXPECT_EQ(run("--gpx " + (dir / "no-folder" / "t.gpx").string() + " " + file.string()), 3);
    EXPECT_NE(err.find("no-folder/t.gpx: No such file or directory"), std::string::npos) << err;
    EXPECT_EQ(run("--gpx=" + (dir / "t.gpx").string() + " " + (dir / "missing.bin").string()), 1);
    EXPECT_NE(err.find("missing.bin: No such file or directory"), std::string::npos) << err;

    EXPECT_EQ(run("--status=message " + file.string()), 0);
    EXPECT_NE(out.find("\"lat\":48.1173"), std::string::npos) << out;
}

TEST_F(DecoderProgram, HelpAndVersionForReadersAndManPages) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_TRUE(out.starts_with("Usage: orbiscope-decode [OPTION]... [FILE]\n")) << out;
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
    bad[bad.find('*') + 1] ^= 0x01;
    const fs::path file = input(make_sentence("GAGSV,1,1,01,02,45,100,40") + "\x01\x02" + bad +
                                make_sentence("GNZDA,120000.00,01,01,2026,00,00"));
    EXPECT_EQ(run(file.string()), 0);
    EXPECT_NE(err.find("NMEA sentences: 1 (ZDA 1)"), std::string::npos) << err;
    EXPECT_NE(err.find("1 NMEA sentences with a bad checksum"), std::string::npos) << err;
    EXPECT_NE(err.find("1 of other talkers (GA 1)"), std::string::npos) << err;
    EXPECT_NE(err.find("2 bytes of garbage"), std::string::npos) << err;
}

}  // namespace
