// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/summary.h"

namespace orbiscope::decode {

namespace {

// " (a 1, b 2)", or nothing when there is nothing to list.
std::string by_name(const StreamCounters::CountsByName& counts) {
    // An empty string also marks the first entry, which opens the bracket; later ones add a comma.
    // GGA 3 and RMC 2 give " (GGA 3, RMC 2)".
    std::string out;
    for (const auto& [name, count] : counts) {
        out += out.empty() ? " (" : ", ";
        out += name + " " + std::to_string(count);
    }
    return out.empty() ? out : out + ")";
}

}  // namespace

std::string summary_text(const StreamCounters& counters) {
    // Gives each record identifier a one-character name so that by_name() can list it like the
    // NMEA types. Identifiers with a zero count are left out.
    StreamCounters::CountsByName kltr;
    for (int id = 0; id < 256; ++id)
        if (const auto count = counters.kltr_records[static_cast<std::size_t>(id)])
            kltr.emplace(std::string(1, static_cast<char>(id)), count);

    // by_name() brings its own leading space, so an empty list leaves no gap. Each of the three
    // lines ends in a line feed, which print_summary() needs to find it.
    std::string out = "KLTR records: " + std::to_string(counters.kltr_total()) + by_name(kltr) +
                      ", " + std::to_string(counters.kltr_checksum_failures) +
                      " with a bad checksum\n";
    out += "NMEA sentences: " + std::to_string(counters.nmea_total()) +
           by_name(counters.nmea_sentences) + "\n";
    out += "not decoded: " + std::to_string(counters.nmea_checksum_failures) +
           " NMEA sentences with a bad checksum, " + std::to_string(counters.nmea_unparsed) +
           " malformed, " + std::to_string(counters.foreign_total()) + " of other talkers" +
           by_name(counters.foreign_talkers) + ", " + std::to_string(counters.garbage_bytes) +
           " bytes of garbage\n";
    return out;
}

}  // namespace orbiscope::decode
