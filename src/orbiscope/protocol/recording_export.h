// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converts a whole recording into files for other programs: a GPX track of its fixes, or RINEX
// observation and navigation files. The decoder's --gpx and --rinex and the window's export run
// this same code.
#include <cstdint>
#include <functional>
#include <string>

#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope {

struct ExportOutcome {
    std::string error;          // empty on success; the output's or the input's failure otherwise
    bool input_failed = false;  // the error is the recording's, not the output's
    bool cancelled = false;
    StreamCounters counters;  // what the reader took from the recording
    long written = 0;         // track points, or observation epochs
};

// Asked now and then with the bytes read so far; false stops the export (the files written so
// far are closed and stay, complete up to that point).
using KeepGoing = std::function<bool(std::uint64_t bytes_read)>;

ExportOutcome export_gpx(ByteStream& recording, const std::string& path,
                         const std::string& track_name, const KeepGoing& keep_going = {});

// PREFIX.obs and PREFIX.nav; `written` counts the observation epochs.
ExportOutcome export_rinex(ByteStream& recording, const std::string& prefix,
                           const std::string& marker, const KeepGoing& keep_going = {});

}  // namespace orbiscope
