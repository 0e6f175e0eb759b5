// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/stream_counters.h"

#include <numeric>

namespace orbiscope {

namespace {

// Computes differences and totals of the stream counters. Subtraction goes field by field through
// the two since() overloads, one for plain counts and one for counts by name, and neither goes
// below zero. The result is a full StreamCounters, so the totals work on a difference just as on a
// running count.
StreamCounters::Count sum(const StreamCounters::CountsByName& counts) {
    StreamCounters::Count total = 0;
    for (const auto& [name, count] : counts) total += count;
    return total;
}

// Names absent or fewer in `earlier` keep what is left; names counted to nothing since go.
StreamCounters::CountsByName since(const StreamCounters::CountsByName& now,
                                   const StreamCounters::CountsByName& earlier) {
    StreamCounters::CountsByName out;
    for (const auto& [name, count] : now) {
        const auto before = earlier.find(name);
        const StreamCounters::Count was = before == earlier.end() ? 0 : before->second;
        // With GGA at 12 now and 10 earlier the result holds GGA 2; at 10 and 10 it has no GGA
        // entry.
        if (count > was) out.emplace(name, count - was);
    }
    return out;
}

// Counts are unsigned: 3 - 5 would wrap to a huge number, so a count that went back gives 0.
StreamCounters::Count since(StreamCounters::Count now, StreamCounters::Count earlier) {
    return now > earlier ? now - earlier : 0;
}

}  // namespace

// A counter added to the struct needs its line here, or differences show it at its default.
StreamCounters StreamCounters::operator-(const StreamCounters& earlier) const {
    StreamCounters out;
    for (std::size_t id = 0; id < kltr_records.size(); ++id)
        out.kltr_records[id] = since(kltr_records[id], earlier.kltr_records[id]);
    out.kltr_checksum_failures = since(kltr_checksum_failures, earlier.kltr_checksum_failures);
    out.nmea_sentences = since(nmea_sentences, earlier.nmea_sentences);
    out.nmea_checksum_failures = since(nmea_checksum_failures, earlier.nmea_checksum_failures);
    out.nmea_unparsed = since(nmea_unparsed, earlier.nmea_unparsed);
    out.foreign_talkers = since(foreign_talkers, earlier.foreign_talkers);
    out.garbage_bytes = since(garbage_bytes, earlier.garbage_bytes);
    out.bytes = since(bytes, earlier.bytes);
    return out;
}

StreamCounters::Count StreamCounters::kltr_total() const {
    // The type of the start value is the type of the sum; a plain 0 would add up in int.
    return std::accumulate(kltr_records.begin(), kltr_records.end(), Count{0});
}

StreamCounters::Count StreamCounters::nmea_total() const {
    return sum(nmea_sentences);
}

StreamCounters::Count StreamCounters::foreign_total() const {
    return sum(foreign_talkers);
}

}  // namespace orbiscope
