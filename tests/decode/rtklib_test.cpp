// SPDX-License-Identifier: GPL-3.0-or-later
// RTKLIB positions from our RINEX files of a simulator recording and finds the simulator's true
// position: single-frequency with the troposphere model only, and with the simulator's
// ionosphere on, the two-frequency ionosphere-free solution. Its trace at the warning level
// stays empty, so it read our files without complaint.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "decode/outside_tools.h"

namespace {

using outside::lines_of;
using outside::read_file;
using outside::run;
namespace fs = std::filesystem;

// Simulates recordings at a known place, converts them to RINEX files with the decoder, runs
// rnx2rtkp on those and reads its solution lines back. The first test turns these coordinates into
// Earth-centred ones with ecef() and measures how far each solution lies from them. The second
// leaves the ionosphere uncorrected and expects heights that are too large. The steps depend on
// each other's files: recording, then RINEX pair and configuration, then solution.
constexpr double kLatDeg = 48.85, kLonDeg = 2.35, kHeight = 80.0;

// Converts geodetic coordinates to Earth-centred metres on the WGS 84 ellipsoid. n is the radius
// of curvature in the east-west direction, and the factor 1 - e2 in z accounts for the flattening.
// Latitude, longitude and height 0 give (6378137, 0, 0); at the pole z is about 6356752.
std::array<double, 3> ecef(double lat_deg, double lon_deg, double height) {
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double lat = lat_deg * std::numbers::pi / 180, lon = lon_deg * std::numbers::pi / 180;
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + height) * std::cos(lat) * std::cos(lon),
            (n + height) * std::cos(lat) * std::sin(lon), (n * (1 - e2) + height) * std::sin(lat)};
}

class Rtklib : public outside::ScratchTest {};

TEST_F(Rtklib, SinglePointPositionsFindTheTruePosition) {
    ASSERT_TRUE(outside::installed("rnx2rtkp")) << "rnx2rtkp missing: run scripts/install-deps.sh";
    // The simulator gets the same constants that ecef() turns into the truth, so changing the
    // place in one spot keeps both in step.
    const std::string where = "--position " + std::to_string(kLatDeg) + "," +
                              std::to_string(kLonDeg) + "," + std::to_string(kHeight);
    const auto plain = simulate("plain.bin", "--protocol kltr --seconds 240 " + where);
    const auto ionosphere =
        simulate("ionosphere.bin", "--protocol kltr --seconds 240 --ionosphere " + where);
    // The recording's own path serves as the RINEX prefix, so plain.bin yields plain.bin.obs and
    // plain.bin.nav, the names passed to rnx2rtkp below.
    for (const auto& recording : {plain, ionosphere})
        ASSERT_EQ(run(outside::DECODER + " --rinex " + recording.string() + " " +
                      recording.string() + " 2>/dev/null"),
                  0);
    const auto truth = ecef(kLatDeg, kLonDeg, kHeight);

    const struct {
        std::string name;
        fs::path recording;
        int systems;  // RTKLIB's mask: 1 GPS, 4 GLONASS
        bool two_frequencies;
        double within_m;
    } cases[] = {
        {"GPS", plain, 1, false, 5.0},
        {"GLONASS", plain, 4, false, 5.0},
        {"GPS+GLONASS", plain, 5, false, 5.0},
        {"GPS ionosphere-free", ionosphere, 1, true, 5.0},
        {"GLONASS ionosphere-free", ionosphere, 4, true, 5.0},
        {"GPS+GLONASS ionosphere-free", ionosphere, 5, true, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path config = dir / "spp.conf";
        // The two-frequency cases change both settings together: the ionosphere-free combination
        // needs l1+l2 as well as dual-freq. The configuration is rewritten for each case.
        std::ofstream(config) << "pos1-posmode       =single\n"
                              << "pos1-frequency     =" << (c.two_frequencies ? "l1+l2" : "l1")
                              << "\npos1-soltype       =forward\n"
                              << "pos1-elmask        =5\n"
                              << "pos1-ionoopt       =" << (c.two_frequencies ? "dual-freq" : "off")
                              << "\npos1-tropopt       =saas\n"
                              << "pos1-sateph        =brdc\n"
                              << "pos1-navsys        =" << c.systems << "\n"
                              << "out-solformat      =xyz\n";
        const fs::path solution = dir / "solution.pos";
        // The solution path is the same for all cases, so a trace left from the case before could
        // be taken for this one's.
        fs::remove(solution.string() + ".trace");
        ASSERT_EQ(run("rnx2rtkp -k " + config.string() + " -x 2 -o " + solution.string() + " " +
                      c.recording.string() + ".obs " + c.recording.string() + ".nav 2>/dev/null"),
                  0);
        EXPECT_EQ(read_file(solution.string() + ".trace"), "");
        // With one epoch a second, 240 seconds less the first minute leave 180, which is where the
        // bound after the loop comes from.
        int epochs = 0;
        for (const std::string& line : lines_of(read_file(solution))) {
            if (line.starts_with("%")) continue;
            std::istringstream fields(line);
            std::string date, time;
            double x, y, z;
            int quality, satellites;
            fields >> date >> time >> x >> y >> z >> quality >> satellites;
            // The extraction fails as a whole if any column is missing or not a number, so an
            // error text in the solution file stops the test instead of being measured.
            ASSERT_TRUE(fields) << line;
            // A solution from both systems has five unknowns: three coordinates, the receiver
            // clock and the offset between the systems. Epochs with fewer satellites are neither
            // measured nor counted.
            if (satellites < 5) continue;
            ++epochs;
            // This is the straight-line distance in metres, so errors in height and in plan share
            // one limit.
            const double error = std::hypot(x - truth[0], y - truth[1], z - truth[2]);
            EXPECT_LT(error, c.within_m) << line;
        }
        // Each satellite's ephemeris comes within a minute; from then on every epoch counts.
        EXPECT_GT(epochs, 180);
    }
}

TEST_F(Rtklib, WithoutItsCorrectionTheIonosphereShowsInTheHeight) {
    ASSERT_TRUE(outside::installed("rnx2rtkp")) << "rnx2rtkp missing: run scripts/install-deps.sh";
    // No position is passed, so the simulator's default place applies and the 156.0 subtracted
    // below has to match its height.
    const auto recording = simulate("ionosphere.bin", "--protocol kltr --seconds 60 --ionosphere");
    ASSERT_EQ(run(outside::DECODER + " --rinex " + recording.string() + " " + recording.string() +
                  " 2>/dev/null"),
              0);
    const fs::path config = dir / "l1.conf";
    // A single frequency with the ionosphere option off leaves nothing to remove the delay. The
    // llh format makes the height a column of its own, so no conversion is needed.
    std::ofstream(config) << "pos1-posmode=single\npos1-frequency=l1\npos1-elmask=5\n"
                             "pos1-ionoopt=off\npos1-tropopt=saas\npos1-navsys=5\n"
                             "out-solformat=llh\n";
    const fs::path solution = dir / "l1.pos";
    ASSERT_EQ(run("rnx2rtkp -k " + config.string() + " -o " + solution.string() + " " +
                  recording.string() + ".obs " + recording.string() + ".nav 2>/dev/null"),
              0);
    int epochs = 0;
    for (const std::string& line : lines_of(read_file(solution))) {
        if (line.starts_with("%")) continue;
        std::istringstream fields(line);
        std::string date, time;
        double lat, lon, height;
        fields >> date >> time >> lat >> lon >> height;
        ASSERT_TRUE(fields) << line;
        ++epochs;
        // A delay common to all satellites, largest overhead, lifts the solution by metres.
        EXPECT_GT(height - 156.0, 4.0) << line;
    }
    // With no solution lines the loop would check nothing and the test would pass, so at least one
    // is required.
    EXPECT_GT(epochs, 0);
}

}  // namespace
