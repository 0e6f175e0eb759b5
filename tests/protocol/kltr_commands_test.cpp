// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_commands.h"

#include <gtest/gtest.h>

#include "kltr_test_payloads.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// The tail of ten 0xFF bytes that the rate, constellation and RAIM frames carry after their
// checksum; the sum does not cover it.
const Bytes FF10(10, '\xFF');

// The caller lists id, body and checksum byte by byte, so that the expected frames do not depend
// on the checksum code under test.
Bytes kltr(std::initializer_list<int> rest) {
    return "KLTR" + bytes(rest);
}

}  // namespace

// Bytes are taken in pairs, high byte first, and added modulo 65536: 'F' 04 00 01 gives 0x4604 +
// 0x0001 = 0x4605.
TEST(Checksum, WordSumOfBigEndianPairs) {
    EXPECT_EQ(calc_checksum(bytes({'X', 0x00})), 0x5800);
    EXPECT_EQ(calc_checksum(bytes({'F', 0x04, 0x00, 0x01})), 0x4605);
    EXPECT_EQ(calc_checksum(""), 0);
    // 0xFFFF + 0xFFFF + 0x0002 is 0x20000, of which the low 16 bits are 0.
    EXPECT_EQ(calc_checksum(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02})), 0x0000);  // wraps
}

// An odd count leaves a byte without a partner. The result is then empty and the bytes are printed
// in hex to standard output, which is captured here to be checked.
TEST(Checksum, OddLengthHasNoSum) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(calc_checksum(bytes({'F', 0x04, 0x00})), std::nullopt);
    const std::string diagnostic = testing::internal::GetCapturedStdout();
    EXPECT_NE(diagnostic.find("46 04 00"), std::string::npos) << diagnostic;
}

TEST(BuildFrame, PreambleIdBodyAndSum) {
    // The sum covers id and body but not the preamble: 0x5600 + 0x0000 gives the last two bytes,
    // 56 00. With a body of two bytes the id makes the count odd, and the frame is refused with an
    // exception.
    EXPECT_EQ(build_frame('V', bytes({0, 0, 0})), kltr({0x56, 0, 0, 0, 0x56, 0}));
    EXPECT_THROW(build_frame('V', bytes({0, 0})), std::invalid_argument);
}

TEST(CommandFrames, ByteExact) {
    struct Case {
        const char* name;
        Bytes frame;
        Bytes expected;
    };
    // In a rate frame the divisor, 20 divided by the rate, follows the id and 18 zeros. That makes
    // it the low byte of its word, so 1 Hz sends 20 and the sum is 0x3500 + 0x14 = 0x3514. An
    // acknowledgement has just a sign and the command's id, a single word, so its checksum repeats
    // them.
    const Case cases[] = {
        {"nmea all", nmea_output_frame(NMEA_ALL_SENTENCES),
         kltr({0x4D, 0x00, 0x00, 0xFF, 0x4D, 0xFF})},
        {"nmea gga+rmc", nmea_output_frame(NMEAFlags::GGA | NMEAFlags::RMC),
         kltr({0x4D, 0x00, 0x00, 0x22, 0x4D, 0x22})},
        {"kltr", kltr_output_frame(), kltr({0x58, 0, 0, 0, 0x58, 0x00})},
        {"rate 20", solution_rate_frame(20),
         "KLTR5" + Bytes(18, '\0') + bytes({1}) + Bytes(6, '\0') + bytes({0x35, 0x01}) + FF10},
        {"rate 10", solution_rate_frame(10),
         "KLTR5" + Bytes(18, '\0') + bytes({2}) + Bytes(6, '\0') + bytes({0x35, 0x02}) + FF10},
        {"rate 1", solution_rate_frame(1),
         "KLTR5" + Bytes(18, '\0') + bytes({20}) + Bytes(6, '\0') + bytes({0x35, 0x14}) + FF10},
        {"both systems", constellation_frame(0), kltr({0x46, 0x04, 0, 0, 0x46, 0x04}) + FF10},
        {"glonass", constellation_frame(1), kltr({0x46, 0x04, 0, 1, 0x46, 0x05}) + FF10},
        {"gps", constellation_frame(2), kltr({0x46, 0x04, 0, 2, 0x46, 0x06}) + FF10},
        {"raim on", raim_frame(true), kltr({0x51, 1, 0, 0, 0x51, 0x01}) + FF10},
        {"raim off", raim_frame(false), kltr({0x51, 0, 0, 0, 0x51, 0x00}) + FF10},
        {"identity", identity_poll_frame(), kltr({0x56, 0, 0, 0, 0x56, 0x00})},
        {"dgr8", ENABLE_DGR8.build(), kltr({0xD8, 0, 0, 1, 0, 0, 0xD8, 0x01})},
        {"ack", acknowledgement_frame('X', true), kltr({0x2B, 0x58, 0x2B, 0x58})},
        {"nack", acknowledgement_frame('5', false), kltr({0x2D, 0x35, 0x2D, 0x35})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame, c.expected) << c.name;
    // 4 bytes of preamble, 26 of id and body, 2 of checksum and 10 of tail.
    EXPECT_EQ(solution_rate_frame(10).size(), 42u);
    EXPECT_EQ(constellation_frame(0).size(), 20u);
}

TEST(CommandFrames, RefusedValuesCarryTheirTexts) {
    // 5 and 2 divide 20 evenly and are refused all the same: the choice is a fixed list, not a
    // matter of divisibility.
    for (const int rate : {0, 5, 2, 21, -1}) {
        try {
            solution_rate_frame(rate);
            ADD_FAILURE() << rate;
        } catch (const CommandRefused& e) {
            EXPECT_STREQ(e.what(), "Rate could be 1, 10 or 20 Hz");
        }
    }
    for (const int mode : {-1, 3}) {
        try {
            constellation_frame(mode);
            ADD_FAILURE() << mode;
        } catch (const CommandRefused& e) {
            EXPECT_EQ(e.what(), "Mode value error. Value = " + std::to_string(mode));
        }
    }
}

// The rate command carries 20 Hz divided by the rate; a divisor that selects no rate offered
// (5 Hz, a remainder, none at all) selects nothing.
TEST(SolutionRates, RateOfADivisor) {
    // 20 / 20 gives 1 Hz and 20 / 2 gives 10 Hz. A divisor of 4 would mean 5 Hz, 3 leaves a
    // remainder, 40 is below 1 Hz, and 0 must be caught before any division.
    const std::pair<std::int64_t, std::optional<int>> cases[] = {{20, 1},
                                                                 {2, 10},
                                                                 {1, 20},
                                                                 {4, std::nullopt},
                                                                 {3, std::nullopt},
                                                                 {0, std::nullopt},
                                                                 {-2, std::nullopt},
                                                                 {40, std::nullopt},
                                                                 {255, std::nullopt}};
    for (const auto& [divisor, rate] : cases) EXPECT_EQ(rate_of_divisor(divisor), rate) << divisor;
}

// Case is ignored, but an unknown or empty name gives no flag rather than an empty set of flags.
TEST(NmeaFlags, NamesInAnyCase) {
    EXPECT_EQ(nmea_flag("gga"), NMEAFlags::GGA);
    EXPECT_EQ(nmea_flag("Rmc"), NMEAFlags::RMC);
    EXPECT_EQ(nmea_flag("ZDA"), NMEAFlags::ZDA);
    EXPECT_EQ(nmea_flag("GNS"), std::nullopt);
    EXPECT_EQ(nmea_flag(""), std::nullopt);
}
