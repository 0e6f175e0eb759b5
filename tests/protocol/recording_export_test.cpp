// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a whole recording: a cancel leaves whole files of what was read up to then, and an
// output that cannot be made is reported as the output's failure.
#include "orbiscope/protocol/recording_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "support/file_contents.h"
#include "support/test_folder.h"

namespace orbiscope {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

// A thousand valid solutions one second apart.
Bytes solutions() {
    Bytes all;
    for (int i = 0; i < 1000; ++i) {
        Message_x x;
        x.status = 2;
        x.x = 6378137.0;
        x.wn_gps = 2399;
        // Milliseconds of the week: the last value is 389817000, below the 604800000 of a whole
        // week, so wn_gps can stay the same.
        x.rcv_time = 388818000 + i * 1000;
        x.leap_seconds = 18;
        all += x.frame();
    }
    return all;
}

using RecordingExport = testing::TestFolder;

TEST_F(RecordingExport, CancelLeavesWholeFilesOfWhatWasRead) {
    int asked = 0;
    // Returning false asks the export to stop. The byte count passed in must be above zero, so
    // something is read before the first question.
    const KeepGoing stop_at_once = [&](std::uint64_t bytes) {
        ++asked;
        EXPECT_GT(bytes, 0u);
        return false;
    };
    MemoryStream track_input(solutions());
    const ExportOutcome track =
        export_gpx(track_input, (dir / "t.gpx").string(), "t", stop_at_once);
    EXPECT_TRUE(track.cancelled);
    EXPECT_EQ(track.error, "");
    EXPECT_GT(track.written, 0);
    // Fewer than the thousand solutions in the input proves the export stopped early instead of
    // finishing and then reporting a cancel.
    EXPECT_LT(track.written, 1000);
    // The closing tags must be there after a cancel too, or the track would not be well-formed
    // XML.
    EXPECT_TRUE(read_file(dir / "t.gpx").ends_with("</trkseg></trk></gpx>\n"));

    MemoryStream rinex_input(solutions());
    const ExportOutcome rinex = export_rinex(rinex_input, (dir / "r").string(), "R", stop_at_once);
    EXPECT_TRUE(rinex.cancelled);
    EXPECT_EQ(rinex.error, "");
    EXPECT_NE(read_file(dir / "r.obs").find("END OF HEADER"), std::string::npos);
    EXPECT_NE(read_file(dir / "r.nav").find("END OF HEADER"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "r.obs.part"));
    EXPECT_FALSE(fs::exists(dir / "r.nav.part"));
    // One question for each of the two exports: after the first false the callback is not asked
    // again.
    EXPECT_EQ(asked, 2);
}

TEST_F(RecordingExport, AnOutputThatCannotBeMadeIsTheOutputsFailure) {
    MemoryStream input(solutions());
    // The folder is missing, so the failure lies with the path; input_failed must stay false to
    // keep it apart from a read error.
    const ExportOutcome outcome = export_gpx(input, (dir / "missing" / "t.gpx").string(), "t");
    EXPECT_NE(outcome.error, "");
    EXPECT_FALSE(outcome.input_failed);
    MemoryStream again(solutions());
    const ExportOutcome rinex = export_rinex(again, (dir / "missing" / "r").string(), "r");
    EXPECT_NE(rinex.error, "");
    EXPECT_FALSE(rinex.input_failed);
}

}  // namespace
}  // namespace orbiscope
