// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/recording_export.h"

#include "orbiscope/protocol/gpx_writer.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/rinex_conversion.h"
#include "orbiscope/protocol/track_points.h"

namespace orbiscope {
namespace {

// How many messages go by between two questions to keep_going.
constexpr int MESSAGES_PER_QUESTION = 256;

// Hands every parsed message of the recording to `take` until it returns an error, the
// recording ends or keep_going says stop.
template <typename Take>
void each_message(ByteStream& recording, const KeepGoing& keep_going, ExportOutcome& outcome,
                  Take&& take) {
    KLTRReader reader(recording);
    try {
        int countdown = MESSAGES_PER_QUESTION;
        // An empty raw ends the loop. A result with raw bytes but no parsed message is not handed
        // on, yet it counts towards the next question.
        for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
            if (result.parsed) {
                outcome.error = take(*result.parsed);
                if (!outcome.error.empty()) break;
            }
            if (--countdown == 0) {
                countdown = MESSAGES_PER_QUESTION;
                // The default keep_going is an empty function, and calling one would throw
                // std::bad_function_call.
                if (keep_going && !keep_going(reader.counters().bytes)) {
                    outcome.cancelled = true;
                    break;
                }
            }
        }
    } catch (const StreamError& error) {
        // The exception stops here, so the callers go on to close their files with what was taken
        // before the read failed.
        outcome.error = std::string("cannot read the recording: ") + error.what();
        outcome.input_failed = true;
    }
    // Reached after the end, an error from `take`, a cancel and a StreamError alike, so the
    // counters are filled in each case.
    outcome.counters = reader.counters();
}

}  // namespace

ExportOutcome export_gpx(ByteStream& recording, const std::string& path,
                         const std::string& track_name, const KeepGoing& keep_going) {
    ExportOutcome outcome;
    GpxWriter gpx;
    outcome.error = gpx.open(path, track_name);
    if (!outcome.error.empty()) return outcome;
    TrackPoints points;
    // A single message can complete several points or none; the first failing write ends the batch
    // and, through each_message, the reading.
    const auto add = [&](const std::vector<TrackPoint>& done) {
        for (const TrackPoint& point : done)
            if (std::string error = gpx.add(point); !error.empty()) return error;
        return std::string();
    };
    each_message(recording, keep_going, outcome,
                 [&](const Message& message) { return add(points.feed(message)); });
    // The points that finish() still hands over are written only after a full read without errors.
    if (outcome.error.empty() && !outcome.cancelled) outcome.error = add(points.finish());
    // The file is closed even after a failure or a cancel. An earlier error is kept, because it is
    // the cause and a failed close may just follow from it.
    const std::string closed = gpx.close();
    if (outcome.error.empty()) outcome.error = closed;
    outcome.written = gpx.points();
    return outcome;
}

ExportOutcome export_rinex(ByteStream& recording, const std::string& prefix,
                           const std::string& marker, const KeepGoing& keep_going) {
    ExportOutcome outcome;
    RinexConversion rinex;
    outcome.error = rinex.open(prefix, marker);
    if (!outcome.error.empty()) return outcome;
    each_message(recording, keep_going, outcome,
                 [&](const Message& message) { return rinex.feed(message); });
    // finish() must come after the last feed, since the headers it writes are gathered from
    // records anywhere in the recording.
    const std::string finished = rinex.finish();
    if (outcome.error.empty()) outcome.error = finished;
    outcome.written = rinex.epochs();
    return outcome;
}

}  // namespace orbiscope
