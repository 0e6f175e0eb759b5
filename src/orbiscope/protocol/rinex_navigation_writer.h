// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a RINEX 3.04 mixed navigation file from the broadcast ephemerides of GPS ("i") and
// GLONASS ("e"), each issue once. The header's time-system corrections and leap seconds may
// arrive after the first ephemerides, so the records go to PATH.part first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "orbiscope/protocol/header_last_file.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace orbiscope::rinex {

struct NavigationHeader {
    std::optional<Message_u> gps_utc;
    std::optional<Message_n> glonass_time;
    std::int64_t gps_week = 0;        // the full week near which the 8-bit weeks of "u" fall
    std::int64_t written_gps_us = 0;  // stands for the date of writing: the recording's start
};

class NavigationWriter {
  public:
    std::string open(const std::string& path);
    // Written unless the same issue of that satellite's data was written before.
    std::string add(const Message_i& gps);
    // `received_utc_us`: when the record came, to date the day of its tb.
    std::string add(const Message_e& glonass, std::int64_t received_utc_us);
    std::string finish(const NavigationHeader& header);

    long records() const { return _records; }

  private:
    std::string write(const std::string& text);

    HeaderLastFile _file;
    long _records = 0;
    std::map<int, std::int64_t> _gps_issue;      // PRN -> IODE and week of the last written
    std::map<int, std::int64_t> _glonass_issue;  // slot -> tb of the last written
};

// The record lines of a GPS ephemeris; of a GLONASS one received at `received_utc_us`.
std::string gps_record(const Message_i& i);
std::string glonass_record(const Message_e& e, std::int64_t received_utc_us);

// The full week of an 8-bit week number, the one nearest `near_week`.
std::int64_t full_week(std::int64_t eight_bit_week, std::int64_t near_week);

}  // namespace orbiscope::rinex
