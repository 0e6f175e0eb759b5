// SPDX-License-Identifier: GPL-3.0-or-later
// GPSBabel reads our GPX tracks and gets back every fix the decoder's status record shows.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "decode/outside_tools.h"

namespace {

using outside::lines_of;
using outside::read_file;
using outside::run;

// Has the decoder turn each simulated recording into a GPX track and into JSON status lines, then
// lets GPSBabel convert the track to CSV. Row i of the CSV is compared with the i-th status record
// whose fix is VALID, so both lists must agree in length and order. csv_fields splits a row at its
// commas, and the fields come in the order STYLE sets: latitude, longitude, altitude, time,
// satellites.
std::vector<std::string> csv_fields(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> fields;
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// GPSBabel's plain csv keeps five decimals of a degree; this style prints nine.
constexpr const char* STYLE =
    "FIELD_DELIMITER COMMA\n"
    "RECORD_DELIMITER NEWLINE\n"
    "IFIELD LAT_DECIMAL,\"\",\"%.9f\"\n"
    "IFIELD LON_DECIMAL,\"\",\"%.9f\"\n"
    "IFIELD ALT_METERS,\"\",\"%.3f\"\n"
    "IFIELD ISO_TIME_MS,\"\",\"%s\"\n"
    "IFIELD GPS_SAT,\"\",\"%d\"\n";

class GpsBabel : public outside::ScratchTest {};

TEST_F(GpsBabel, ReadsEveryFixOfOurTrack) {
    ASSERT_TRUE(outside::installed("gpsbabel")) << "gpsbabel missing: run scripts/install-deps.sh";
    std::ofstream(dir / "fix.style") << STYLE;
    // The expected number of fixes is rate times seconds: 20 x 3 = 60, 10 x 3 = 30, and 4 for four
    // seconds at one fix a second. The last case covers negative latitude and longitude.
    const struct {
        std::string name, options;
        std::size_t fixes;
    } cases[] = {
        {"kltr-drive.bin", "--protocol kltr --rate 20 --motion drive --seconds 3", 60},
        {"nmea-walk.bin", "--rate 10 --motion walk --seconds 3", 30},
        {"kltr-south-west.bin", "--protocol kltr --position -33.9,-70.6,600 --seconds 4", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto recording = simulate(c.name, c.options);
        const auto gpx = dir / (c.name + ".gpx");
        const auto status = dir / (c.name + ".jsonl");
        const auto csv = dir / (c.name + ".csv");
        ASSERT_EQ(run(outside::DECODER + " --gpx " + gpx.string() + " " + recording.string() +
                      " 2>/dev/null"),
                  0);
        ASSERT_EQ(run(outside::DECODER + " --status " + recording.string() + " >" +
                      status.string() + " 2>/dev/null"),
                  0);
        ASSERT_EQ(run("gpsbabel -t -i gpx -f " + gpx.string() +
                      " -o xcsv,style=" + (dir / "fix.style").string() + " -F " + csv.string()),
                  0);
        std::vector<nlohmann::json> fixes;
        for (const std::string& line : lines_of(read_file(status))) {
            const auto record = nlohmann::json::parse(line);
            // Only records with a valid fix have a point in the track, so the others must not take
            // part in the pairing.
            if (record["fix"] == "VALID") fixes.push_back(record);
        }
        const auto rows = lines_of(read_file(csv));
        ASSERT_EQ(fixes.size(), c.fixes);
        ASSERT_EQ(rows.size(), fixes.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto fields = csv_fields(rows[i]);
            // std::getline yields no field after a trailing comma, so a row without a satellite
            // count has four fields and stops here before fields[4] is read.
            ASSERT_EQ(fields.size(), 5u) << rows[i];
            const double lon = fixes[i]["lon"].get<double>();
            EXPECT_NEAR(std::stod(fields[0]), fixes[i]["lat"].get<double>(), 1e-7) << rows[i];
            // The status may give western longitudes as 180 to 360 degrees while the CSV has them
            // negative: 289.4 - 360 = -70.6.
            EXPECT_NEAR(std::stod(fields[1]), lon > 180 ? lon - 360 : lon, 1e-7) << rows[i];
            EXPECT_NEAR(std::stod(fields[2]), fixes[i]["alt"].get<double>(), 1e-3) << rows[i];
            // The status shows the time of day to the microsecond; GPSBabel to the millisecond.
            const std::string utc = fixes[i]["utc"];
            // Eleven characters of date and "T" are skipped and the final "Z" is dropped:
            // "2026-01-01T12:00:00.050Z" has 24 characters, and 24 - 12 leaves "12:00:00.050".
            std::string time = fields[3].substr(11, fields[3].size() - 12);
            // A time on the full second can come without a fraction, as "12:00:00", and is filled
            // up to match the twelve characters taken from utc.
            if (time.size() == 8) time += ".000";
            EXPECT_EQ(time, utc.substr(0, 12)) << rows[i];
            EXPECT_EQ(std::stoi(fields[4]), fixes[i]["sip"].get<int>()) << rows[i];
        }
    }
}

}  // namespace
