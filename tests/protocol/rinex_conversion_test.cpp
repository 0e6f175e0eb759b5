// SPDX-License-Identifier: GPL-3.0-or-later
// Receiver frames laid out byte by byte from the protocol's record tables, and the RINEX lines
// they must become, worked out by hand: field offsets, factors, the speed of light, the
// semicircles, the Moscow day of a GLONASS tb. Bytes the receiver leaves uninterpreted carry
// 0xA5.
#include "orbiscope/protocol/rinex_conversion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/memory_stream.h"
#include "support/file_contents.h"
#include "support/test_folder.h"

namespace orbiscope {
namespace {

namespace fs = std::filesystem;

// Solution of week 2399, receiver time 388818000 ms (2026-01-01 12:00:18 GPS), ECEF
// 2849550.5, 2195820.25, 5249319.125 m, status 2, 1 + 1 satellites, 18 leap seconds.
constexpr const char* X_FIRST =
    "78 02 172CE450 056F61D0 04302D88 0A0324E4 00000000 0000 0000 0000 0000 00000000 0C 01 01 12 "
    "02 00 095F 53CE";
// The same one second later.
constexpr const char* X_SECOND =
    "78 02 172CE838 056F61D0 04302D88 0A0324E4 00000000 0000 0000 0000 0000 00000000 0C 01 01 12 "
    "02 00 095F 57B6";
// GPS 3: SNR 43, L1 phase 469079677000 / 4096, delay 729157000e-10 s, Doppler -26638990e-4,
// used; no L2 phase; L2 delay 729157100e-10 s.
constexpr const char* R_GPS3 =
    "72 03 A5 00 A5A5 64 32 01 2B A5 00 006D3753D848 2B760D88 FE698572 8001 000000000000 2B760DEC "
    "4D49";
// GLONASS 34 (slot 2), letter -4, SNR 50, both bands.
constexpr const char* R_GLONASS34 =
    "72 22 A5 FC A5A5 64 32 01 32 A5 00 0062A7AE1A7B 26885970 0071EF4E 8001 004CCB666748 26885B00 "
    "2EEC";
// GPS 5 tracked with nothing measured: left out, not written as zeros.
constexpr const char* R_GPS5_EMPTY =
    "72 05 A5 00 A5A5 64 32 01 1E A5 00 000000000000 00000000 00000000 8000 000000000000 00000000 "
    "46FA";
// GPS 6 with its checksum's last byte altered (63A3 is right): left out.
constexpr const char* R_GPS6_DAMAGED =
    "72 06 A5 00 A5A5 64 32 01 29 A5 00 006D32941200 2B73A840 000003E8 8001 000000000000 00000000 "
    "63A4";
// Third band of GPS 3: SNR 40, phase 349507000000 / 4096, range 0x2B760215 e-10 s (its last
// byte is the checksum's first).
constexpr const char* L5_GPS3 = "35 03 A5 07 28 A5 0051603D96C0 A5 2B7602 152A";
// GPS 3 ephemeris, IODE 98, toe = toc = 24525 x 16 s, week 2399, accuracy index 1.
constexpr const char* I_GPS3 =
    "69 03 0005EED2 A5A5 095F 0100 FFE8 0062 5FCD 0000 002C 0000B2F2 0062 01F7 10F3 227D FD5E FFC9 "
    "003F 3408 E3788400 019C0878 A10D8DA0 5FCD 69248100 277180F0 516B8180 FFFFEA6C FFE8 A5A5 "
    "00000000 77B8";
// GLONASS 34 ephemeris, letter -4, tb 59 x 15 min = 14:45 Moscow time.
constexpr const char* E_GLONASS34 =
    "65 22 A5 FC A5A5 003B FE4A7C00 00FA0200 0251C100 FFE80000 00240000 00080000 0002 FFFD 0001 "
    "A5A5 FFFFA7EC 0002 A5A5A5A5A5A5A5A5A5A5A5A5A5A5 00000000 C6BC";

using testing::read_file;

std::string after_header(const std::string& file) {
    const std::string end = "END OF HEADER\n";
    const auto at = file.find(end);
    return at == std::string::npos ? "" : file.substr(at + end.size());
}

class RinexConversionTest : public testing::TestFolder {
  protected:
    std::string obs, nav;

    void convert(const std::vector<const char*>& frames) {
        Bytes recording;
        for (const char* hex : frames) recording += "KLTR" + test::from_hex(hex);
        MemoryStream stream(recording);
        KLTRReader reader(stream);
        RinexConversion rinex;
        ASSERT_EQ(rinex.open((dir / "site").string(), "SITE"), "");
        for (ReadResult r = reader.read(); r.raw; r = reader.read())
            if (r.parsed) {
                ASSERT_EQ(rinex.feed(*r.parsed), "");
            }
        ASSERT_EQ(rinex.finish(), "");
        obs = read_file(dir / "site.obs");
        nav = read_file(dir / "site.nav");
        EXPECT_FALSE(fs::exists(dir / "site.obs.part"));
        EXPECT_FALSE(fs::exists(dir / "site.nav.part"));
    }
};

TEST_F(RinexConversionTest, EpochOfHandMadeFramesGivesItsObservationLines) {
    convert(
        {R_GPS3, R_GLONASS34, R_GPS5_EMPTY, R_GPS6_DAMAGED, L5_GPS3, X_FIRST, R_GPS3, X_SECOND});
    EXPECT_EQ(
        after_header(obs),
        "> 2026 01 01 12 00 18.0000000  0  2\n"
        "G03  21859576.930 7 114521405.51817     -2663.899 7        43.000 7  21859579.928   "
        "                 21859489.061 6  85328857.42216        40.000 6\n"
        "R02  19380683.032 8 103447265.65518       746.683 8        50.000 8  19380695.024   "
        " 80524902.4551\n"
        // Still in track: no loss of lock; no third band this epoch.
        "> 2026 01 01 12 00 19.0000000  0  1\n"
        "G03  21859576.930 7 114521405.518 7     -2663.899 7        43.000 7  21859579.928\n");
    for (const char* line : {
             "  2849550.5000  2195820.2500  5249319.1250                  APPROX POSITION XYZ\n",
             "  1 R02 -4                                                  GLONASS SLOT / FRQ #\n",
             "  2026     1     1    12     0   18.0000000     GPS         TIME OF FIRST OBS\n",
             "  2026     1     1    12     0   19.0000000     GPS         TIME OF LAST OBS\n",
             "    18                                                      LEAP SECONDS\n",
             "G    9 C1C L1C D1C S1C C2X L2X C5X L5X S5X                  SYS / # / OBS TYPES\n",
             "R    6 C1C L1C D1C S1C C2C L2C                              SYS / # / OBS TYPES\n",
             "SITE                                                        MARKER NAME\n",
         })
        EXPECT_NE(obs.find(line), std::string::npos) << line << obs;
    EXPECT_TRUE(
        obs.starts_with("     3.04           OBSERVATION DATA    M: MIXED            "
                        "RINEX VERSION / TYPE\n"))
        << obs;
}

TEST_F(RinexConversionTest, EphemeridesOfHandMadeFramesGiveTheirNavigationRecords) {
    // The GPS ephemeris twice: one issue, one record. The GLONASS day comes from the solution.
    convert({X_FIRST, I_GPS3, E_GLONASS34, I_GPS3});
    EXPECT_EQ(after_header(nav),
              "G03 2026 01 01 13 00 00 2.133194357157D-05 5.002220859751D-12 0.000000000000D+00\n"
              "     9.800000000000D+01-2.106250000000D+01 4.757341019492D-09-7.002127947421D-01\n"
              "     9.369105100632D-07 3.143562935293D-03 8.082017302513D-06 5.153694152832D+03\n"
              "     3.924000000000D+05-1.024454832077D-07 2.580587491827D+00 1.173466444016D-07\n"
              "     9.680860389550D-01 2.759062500000D+02 1.998346096279D+00-1.972939323699D-09\n"
              "    -8.571785620706D-12 0.000000000000D+00 2.399000000000D+03 0.000000000000D+00\n"
              "     3.400000000000D+00 0.000000000000D+00-1.117587089539D-08 9.800000000000D+01\n"
              "     3.888180000000D+05 4.000000000000D+00\n"
              "R02 2026 01 01 11 45 00 2.099946141243D-05 1.818989403546D-12 3.888000000000D+05\n"
              "    -1.400050000000D+04-1.500000000000D+00 1.862645149231D-09 0.000000000000D+00\n"
              "     8.000250000000D+03 2.250000000000D+00-2.793967723846D-09-4.000000000000D+00\n"
              "     1.900012500000D+04 5.000000000000D-01 9.313225746155D-10 0.000000000000D+00\n");
    EXPECT_TRUE(
        nav.starts_with("     3.04           N: GNSS NAV DATA    M: MIXED            "
                        "RINEX VERSION / TYPE\n"))
        << nav;
}

TEST_F(RinexConversionTest, UnwritablePlaceIsReportedAndLeavesNothing) {
    RinexConversion rinex;
    const std::string prefix = (dir / "no-such-folder" / "site").string();
    const std::string error = rinex.open(prefix, "SITE");
    EXPECT_EQ(error.rfind(prefix + ".obs.part: ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

}  // namespace
}  // namespace orbiscope
