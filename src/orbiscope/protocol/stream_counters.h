// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader saw in the receiver's byte stream: the messages it returned by kind, and what
// it could not use (checksum failures, sentences that did not parse, other talkers' sentences,
// garbage). The decoder prints them at the end of a run; the app shows them while it reads.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orbiscope {

struct StreamCounters {
    using Count = std::uint64_t;
    using CountsByName = std::map<std::string, Count, std::less<>>;

    // KLTR frames returned, by identifier byte; those with a bad checksum included.
    std::array<Count, 256> kltr_records{};
    // KLTR frames returned whose checksum did not match.
    Count kltr_checksum_failures = 0;
    // NMEA sentences that parsed, by sentence type ("GGA").
    CountsByName nmea_sentences;
    // NMEA sentences returned unparsed because their checksum did not match.
    Count nmea_checksum_failures = 0;
    // NMEA sentences returned unparsed for any other reason (malformed, cut short).
    Count nmea_unparsed = 0;
    // Sentences of talkers the program does not read (GA, GB, BD, ...; "P" for proprietary
    // ones), by talker. They are skipped, not returned.
    CountsByName foreign_talkers;
    // Bytes skipped while hunting for the next message, other talkers' sentences not included.
    Count garbage_bytes = 0;
    // Every byte the reads took from the stream, whatever became of it.
    Count bytes = 0;

    Count kltr_total() const;
    Count nmea_total() const;  // parsed sentences
    Count foreign_total() const;

    bool operator==(const StreamCounters&) const = default;
    // What was counted since `earlier`, a snapshot of the same stream (for a display's reset).
    StreamCounters operator-(const StreamCounters& earlier) const;
};

}  // namespace orbiscope
