// SPDX-License-Identifier: GPL-3.0-or-later
// The GPX file: its exact text, a whole document after every flush, and its errors.
#include "orbiscope/protocol/gpx_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/file_contents.h"
#include "support/test_folder.h"

namespace orbiscope {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

// Sets the position and the fix alone. Fields left unset have no element in the text, which keeps
// the expected strings of the file tests short.
TrackPoint point(double lat, double lon) {
    TrackPoint p;
    p.lat = lat;
    p.lon = lon;
    p.fix = "3d";
    return p;
}

TEST(GpxTrackPoint, TextOfEveryField) {
    TrackPoint p = point(55.7558, -37.6173);
    // The LL suffix matters: 1767268800 fits in 32 bits, but its product with 1000000 does not.
    p.utc_us = 1767268800LL * 1000000 + 50000;  // 2026-01-01 12:00:00.050
    p.height = 156.0;
    p.geoid_height = 14.5;
    p.satellites = 14;
    p.hdop = 0.7;
    p.vdop = 1.24;
    p.pdop = 1.42;
    // Position has nine decimals, heights three and the dilutions two. A time of whole
    // milliseconds gets three digits of fraction, so 50000 microseconds read .050.
    EXPECT_EQ(gpx_track_point(p),
              "<trkpt lat=\"55.755800000\" lon=\"-37.617300000\"><ele>156.000</ele>"
              "<time>2026-01-01T12:00:00.050Z</time><geoidheight>14.500</geoidheight>"
              "<fix>3d</fix><sat>14</sat><hdop>0.70</hdop><vdop>1.24</vdop>"
              "<pdop>1.42</pdop></trkpt>\n");
    p.utc_us = 1767268800LL * 1000000;
    TrackPoint bare = point(0.5, 1);
    // Seven microseconds are no whole millisecond, so the fraction grows to six digits, .000007,
    // instead of being rounded away.
    bare.utc_us = 1767268800LL * 1000000 + 7;
    EXPECT_EQ(gpx_track_point(bare),
              "<trkpt lat=\"0.500000000\" lon=\"1.000000000\">"
              "<time>2026-01-01T12:00:00.000007Z</time><fix>3d</fix></trkpt>\n");
}

using GpxFile = testing::TestFolder;

// The file is read back while the writer is still open. A flush has to leave the closing tags in
// place, and the next point has to go in before them: after two points the text is head, first,
// second and a single tail.
TEST_F(GpxFile, WholeDocumentAfterEveryFlushAndAtClose) {
    const fs::path path = dir / "track.gpx";
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Orbiscope for Keltara\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
        "<trk><name>walk &lt;1&gt; &amp; more</name><trkseg>\n";
    const std::string first =
        "<trkpt lat=\"1.000000000\" lon=\"2.000000000\"><fix>3d</fix></trkpt>\n";
    const std::string second =
        "<trkpt lat=\"3.000000000\" lon=\"4.000000000\"><fix>3d</fix></trkpt>\n";
    const std::string tail = "</trkseg></trk></gpx>\n";

    GpxWriter gpx;
    // The writer's calls return an error text, and an empty one means success. The title holds all
    // three characters that the head shows escaped.
    ASSERT_EQ(gpx.open(path.string(), "walk <1> & more"), "");
    // A flush before the first point already gives a complete document with an empty segment.
    ASSERT_EQ(gpx.flush(), "");
    EXPECT_EQ(read_file(path), head + tail);
    ASSERT_EQ(gpx.add(point(1, 2)), "");
    ASSERT_EQ(gpx.flush(), "");
    EXPECT_EQ(read_file(path), head + first + tail);
    ASSERT_EQ(gpx.add(point(3, 4)), "");
    ASSERT_EQ(gpx.flush(), "");
    EXPECT_EQ(read_file(path), head + first + second + tail);
    // Closing after a flush must not add the closing tags a second time.
    ASSERT_EQ(gpx.close(), "");
    EXPECT_EQ(read_file(path), head + first + second + tail);
    EXPECT_EQ(gpx.points(), 2);
    EXPECT_FALSE(gpx.is_open());
}

// A failed open leaves the writer closed: adding and flushing then report an error, while closing
// has nothing to do and succeeds.
TEST_F(GpxFile, ErrorsNameTheFile) {
    GpxWriter gpx;
    const std::string missing = (dir / "no-such-folder" / "track.gpx").string();
    const std::string error = gpx.open(missing, "t");
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
    EXPECT_FALSE(gpx.is_open());
    EXPECT_NE(gpx.add(point(1, 2)), "");
    EXPECT_NE(gpx.flush(), "");
    EXPECT_EQ(gpx.close(), "");
}

}  // namespace
}  // namespace orbiscope
