// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a RINEX 3.04 mixed observation file. The header names what only the whole recording
// tells (the GLONASS letters seen, the last epoch), so the epochs go to PATH.part first and the
// file is put together at the end; memory stays the same however long the recording.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/header_last_file.h"
#include "orbiscope/protocol/rinex_observation.h"

namespace orbiscope::rinex {

struct ObservationHeader {
    std::string marker = "UNKNOWN";
    std::string receiver_number = "UNKNOWN", receiver_type = "UNKNOWN", receiver_version;
    std::optional<Ecef> approximate_position;  // m
    std::map<int, int> glonass_letters;        // slot -> frequency letter
    std::optional<int> leap_seconds;
};

class ObservationWriter {
  public:
    // The error text, empty on success.
    std::string open(const std::string& path);
    std::string add(const ObservationEpoch& epoch);
    // Writes PATH: the header, then the epochs. The error text, empty on success.
    std::string finish(const ObservationHeader& header);

    long epochs() const { return _epochs; }

  private:
    std::string header_text(const ObservationHeader& header) const;

    HeaderLastFile _file;
    long _epochs = 0;
    std::optional<std::int64_t> _first_us, _last_us;
};

// The lines of one epoch: the epoch line and one line per satellite.
std::string epoch_text(const ObservationEpoch& epoch);

}  // namespace orbiscope::rinex
