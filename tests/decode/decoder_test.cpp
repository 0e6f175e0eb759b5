#include "orbiscope-decode/decoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope::decode {
namespace {

// Runs the decoder over `recording` and returns its output lines.
std::vector<std::string> decode(const Bytes& recording, const Options& options) {
    MemoryStream stream(recording);
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    decode_stream(stream, options, out);
    std::fclose(out);
    std::istringstream text(std::string(buffer, size));
    std::free(buffer);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

const Bytes GSA = nmea::make_sentence("GNGSA,A,3,01,,,,,,,,,,,,2.5,1.3,2.1,1");
const Bytes GSV = nmea::make_sentence("GPGSV,1,1,02,01,40,083,46,02,17,308,");
const Bytes GGA =
    nmea::make_sentence("GNGGA,123519.25,4807.038,N,01131.000,W,2,08,0.9,545.4,M,46.9,M,,");

TEST(Decoder, PrintsEachParsedMessageAndSkipsTheRest) {
    const auto lines = decode(GGA + "$GNGGA,broken*00\r\n" + build_frame('s', Bytes(3, '\0')), {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("GNGGA(time=12:35:19.250000")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("s(")) << lines[1];
}

TEST(Decoder, StatusLinesFollowTheHandlers) {
    Options options;
    options.status = true;
    const auto lines = decode(GSA + GSV + GGA, options);
    ASSERT_EQ(lines.size(), 3u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_TRUE(first["utc"].is_null());
    EXPECT_EQ(first["pdop"], 2.5);

    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["sip"], 1);
    ASSERT_EQ(second["satellites"].size(), 2u);
    EXPECT_EQ(second["satellites"][0]["used"], true);
    EXPECT_TRUE(second["satellites"][1]["snr"].is_null());

    const auto last = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(last["utc"], "12:35:19.250000");
    EXPECT_DOUBLE_EQ(last["lat"].get<double>(), 48.1173);
    EXPECT_EQ(last["fix"], "VALID");
    EXPECT_EQ(last["sip"], 8);
}

TEST(Decoder, HideUnusedLeavesSatellitesWithoutSignalOut) {
    Options options;
    options.status = true;
    options.hide_unused = true;
    const auto lines = decode(GSV, options);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["satellites"].size(), 1u);
}

}  // namespace
}  // namespace orbiscope::decode
