// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/decoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kltr-sim/simulator.h"
#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope::decode {
namespace {

// Feeds recordings to decode_stream and checks what it prints: message texts, JSON status records
// per message or per epoch, and the exception on a failed write. The recordings are hand-written
// NMEA sentences or come from the simulator. decode() wraps one in a MemoryStream, decode_text()
// collects the output through a temporary file, and lines_of() splits it so that tests can count
// the records and parse each one. The pipe test compares the whole text instead, because there the
// output must not depend on how the input arrives.
std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the decoder over `stream` and returns what it printed (through a temporary file, which
// every system has; its bytes come back unchanged, being binary).
std::string decode_text(ByteStream& stream, const Options& options) {
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    // ASSERT_NE only works in functions returning void, so the failure is recorded above and an
    // empty text is returned here.
    if (!out) return {};
    decode_stream(stream, options, out);
    // The file started empty and the position is now at its end, so ftell gives the number of
    // bytes the decoder printed.
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    // C requires a repositioning call between writing and reading the same stream; this one also
    // flushes what is still buffered.
    std::rewind(out);
    // Cutting the text to what fread delivered keeps a short read from leaving zero bytes at the
    // end.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}

std::vector<std::string> decode(const Bytes& recording, const Options& options) {
    MemoryStream stream(recording);
    return lines_of(decode_text(stream, options));
}

Options status_per(StatusMode mode) {
    Options options;
    options.status = mode;
    return options;
}

// A simulator recording of the given protocol, rate and length.
Bytes simulated(kltrsim::OutputProtocol protocol, int rate_hz, int epochs) {
    kltrsim::SimOptions options;
    options.output_path = "unused";
    options.receiver.protocol = protocol;
    options.receiver.rate_hz = rate_hz;
    options.motion = kltrsim::Motion::drive;
    // The start is a constant, turned from seconds into milliseconds, so the recorded times do not
    // depend on when the test runs.
    kltrsim::Simulator simulator(options, kltrsim::kDefaultFileStartUnixSeconds * 1000);
    Bytes recording;
    for (int i = 0; i < epochs; ++i)
        for (const auto& message : simulator.next_epoch()) recording += message;
    return recording;
}

// The sentences fit together: GSA lists satellite 1 as used, GSV shows satellite 1 with a signal
// of 46 and satellite 2 with an empty signal field, and GGA brings time, position and a count of
// 8. Changing one of them changes the numbers expected in several tests.
const Bytes GSA = nmea::make_sentence("GNGSA,A,3,01,,,,,,,,,,,,2.5,1.3,2.1,1");
const Bytes GSV = nmea::make_sentence("GPGSV,1,1,02,01,40,083,46,02,17,308,");
const Bytes GGA =
    nmea::make_sentence("GNGGA,123519.25,4807.038,N,01131.000,W,2,08,0.9,545.4,M,46.9,M,,");

TEST(Decoder, PrintsEachParsedMessageAndSkipsTheRest) {
    // The middle sentence must vanish without a line: its characters XOR to 7B, not to the 00 it
    // claims. The frame after it must still be found.
    const auto lines = decode(GGA + "$GNGGA,broken*00\r\n" + build_frame('s', Bytes(3, '\0')), {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("GNGGA(time=12:35:19.250000")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("s(")) << lines[1];
}

TEST(Decoder, StatusPerMessageFollowsTheHandlers) {
    const auto lines = decode(GSA + GSV + GGA, status_per(StatusMode::Message));
    ASSERT_EQ(lines.size(), 3u);
    // ordered_json keeps the keys as printed, while plain json would sort them by name and hide a
    // change in their order.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"utc", "lat", "lon", "alt", "speed", "course", "fix",
                                              "siv", "sip", "used_gps", "used_gln", "pdop", "hdop",
                                              "vdop", "raim_status", "used_groups", "satellites"}));
    // Nothing has given a time or a position yet.
    for (const char* empty : {"utc", "lat", "lon", "alt", "speed", "course", "siv", "sip"})
        EXPECT_TRUE(first[empty].is_null()) << empty;
    EXPECT_EQ(first["pdop"], 2.5);

    const auto second = nlohmann::json::parse(lines[1]);
    // Two satellites are in view but GSA names only number 1, so sip is 1 here. GGA's own count of
    // 08 takes its place in the last record.
    EXPECT_EQ(second["sip"], 1);
    ASSERT_EQ(second["satellites"].size(), 2u);
    EXPECT_EQ(second["satellites"][0]["used"], true);
    // A satellite without a measured signal shows null, which keeps it apart from a signal of
    // zero.
    EXPECT_TRUE(second["satellites"][1]["snr"].is_null());

    const auto last = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(last["utc"], "12:35:19.250000");
    EXPECT_DOUBLE_EQ(last["lat"].get<double>(), 48.1173);
    EXPECT_DOUBLE_EQ(last["alt"].get<double>(), 545.4);
    EXPECT_EQ(last["fix"], "VALID");
    EXPECT_EQ(last["sip"], 8);
}

TEST(Decoder, SatellitesInNumericOrder) {
    const Bytes gps = nmea::make_sentence("GPGSV,1,1,03,10,40,083,46,02,17,308,40,31,5,10,30");
    const Bytes glonass = nmea::make_sentence("GLGSV,1,1,02,75,40,083,46,66,17,308,40");
    // GLONASS comes first in the input so that the order of arrival cannot pass for the sorted
    // order. With no time in either sentence, both end up in one record.
    const auto lines = decode(glonass + gps, status_per(StatusMode::Epoch));
    ASSERT_EQ(lines.size(), 1u);
    const auto status = nlohmann::json::parse(lines[0]);
    std::vector<std::pair<int, int>> order;
    for (const auto& satellite : status["satellites"])
        order.emplace_back(satellite["system"], satellite["number"]);
    // GLONASS numbers are shown less 64, so 75 and 66 become 11 and 2 under system 6. Sorted as
    // text, GPS 10 would come before 2.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 2}, {0, 10}, {0, 31}, {6, 2}, {6, 11}}));
}

TEST(Decoder, HideUnusedLeavesSatellitesWithoutSignalOut) {
    Options options = status_per(StatusMode::Message);
    options.hide_unused = true;
    const auto lines = decode(GSV, options);
    ASSERT_EQ(lines.size(), 1u);
    // GSV describes two satellites, and number 2 has no signal value, so one remains.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["satellites"].size(), 1u);
}

TEST(Decoder, OneStatusLinePerEpoch) {
    struct Case {
        kltrsim::OutputProtocol protocol;
        int rate_hz;
    };
    // At 20 Hz, 25 epochs span just over a second, so many of them differ only in the fraction of
    // utc.
    constexpr int EPOCHS = 25;
    for (const auto& c :
         {Case{kltrsim::OutputProtocol::kltr, 1}, Case{kltrsim::OutputProtocol::kltr, 20},
          Case{kltrsim::OutputProtocol::nmea, 1}, Case{kltrsim::OutputProtocol::nmea, 20}}) {
        SCOPED_TRACE(std::string(c.protocol == kltrsim::OutputProtocol::kltr ? "KLTR " : "NMEA ") +
                     std::to_string(c.rate_hz) + " Hz");
        const Bytes recording = simulated(c.protocol, c.rate_hz, EPOCHS);
        const auto lines = decode(recording, status_per(StatusMode::Epoch));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(EPOCHS));
        std::string previous_utc;
        for (const auto& line : lines) {
            const auto status = nlohmann::json::parse(line);
            ASSERT_TRUE(status["utc"].is_string());
            // Times of day of equal width compare correctly as text, and the empty start value is
            // less than any of them. This holds as long as the recording does not cross midnight.
            EXPECT_GT(status["utc"].get<std::string>(), previous_utc);
            previous_utc = status["utc"];
            EXPECT_EQ(status["fix"], "VALID");
            EXPECT_GT(status["satellites"].size(), 0u);
        }
        // The per-message mode must give more lines than there are epochs, or the two modes would
        // not be told apart by this test.
        EXPECT_GT(decode(recording, status_per(StatusMode::Message)).size(), lines.size());
    }
}

TEST(Decoder, EpochsWithoutTimeEndWhenTheirFirstSentenceComesAgain) {
    // Neither RMC nor GGA carries a time here, so the repeated RMC is what ends the first and
    // second epoch. The third has no successor and is completed by the end of the input.
    const Bytes no_fix = nmea::make_sentence("GNRMC,,V,,,,,,,,,,N") +
                         nmea::make_sentence("GNGGA,,,,,,0,00,,,M,,M,,") + GSV;
    const auto lines = decode(no_fix + no_fix + no_fix, status_per(StatusMode::Epoch));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["fix"], "NO FIX");
}

#ifndef _WIN32
// Pipes read through /proc and /dev/full are Linux's.

// Feeds `recording` through a pipe: the part before `pause_at`, a pause longer than the
// satellites' expiry, then the rest.
std::string decode_through_pipe_with_pause(const Bytes& recording, std::size_t pause_at) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // A pipe holds a limited amount, so writing the whole recording before reading could block for
    // good. The writer therefore runs beside the decoder, and its close of fds[1] gives the
    // decoder the end of the input.
    std::thread writer([&] {
        const auto write_all = [&](const char* data, std::size_t size) {
            while (size > 0) {
                // write may take fewer bytes than asked, so the loop moves on by what was taken
                // and stops on an error.
                const ssize_t written = ::write(fds[1], data, size);
                if (written <= 0) return;
                data += written;
                size -= static_cast<std::size_t>(written);
            }
        };
        write_all(recording.data(), pause_at);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        write_all(recording.data() + pause_at, recording.size() - pause_at);
        ::close(fds[1]);
    });
    std::string text;
    {
        // Opening the pipe by its /proc path lets FileStream read it like any named file, through
        // a descriptor separate from fds[0].
        FileStream stream("/proc/self/fd/" + std::to_string(fds[0]));
        text = decode_text(stream, status_per(StatusMode::Message));
    }
    // fds[0] stays open until the writer is done: writing to a pipe with no reader left would
    // raise SIGPIPE and end the whole test program.
    writer.join();
    ::close(fds[0]);
    return text;
}

TEST(Decoder, SameOutputFromAFileAndFromAPipeWithPauses) {
    const Bytes recording = simulated(kltrsim::OutputProtocol::nmea, 1, 6);
    const auto path = std::filesystem::temp_directory_path() /
                      ("orbiscope-decode-test-" + std::to_string(getpid()) + ".bin");
    std::ofstream(path, std::ios::binary) << recording;
    FileStream file(path.string());
    const std::string from_file = decode_text(file, status_per(StatusMode::Message));
    std::filesystem::remove(path);

    // Between one constellation's satellites and the other's, where a clock of the decoding
    // machine would let the first ones expire.
    const std::size_t pause_at = recording.find("$GLGSV", recording.size() / 2);
    // As a pause position, npos would send write_all far past the end of the recording, so the
    // test must stop here.
    ASSERT_NE(pause_at, Bytes::npos);
    EXPECT_EQ(decode_through_pipe_with_pause(recording, pause_at), from_file);
}

TEST(Decoder, AFailedWriteIsReported) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Off prints message texts and Epoch prints status records, so both ways of writing have to
    // notice the failure.
    for (const auto mode : {StatusMode::Off, StatusMode::Epoch}) {
        MemoryStream stream(simulated(kltrsim::OutputProtocol::nmea, 1, 300));
        EXPECT_THROW(decode_stream(stream, status_per(mode), full), OutputError);
        // The error flag stays set on the FILE, so without clearing it the second mode could throw
        // because of the first one's failure.
        std::clearerr(full);
    }
    std::fclose(full);
}
#endif

}  // namespace
}  // namespace orbiscope::decode
