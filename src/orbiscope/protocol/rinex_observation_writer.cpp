// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/rinex_observation_writer.h"

#include <vector>

#include "orbiscope/protocol/rinex_format.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope::rinex {
namespace {

// The signal strength indicator 1 to 9 of a carrier-to-noise density in dB-Hz.
char strength_digit(double snr) {
    // The division truncates, so each step is 6 dB-Hz wide: 45 gives 7.5 and the digit 7. Below 12
    // the digit is 1 and from 54 up it is 9; 0 is never written.
    const int digit = static_cast<int>(snr / 6.0);
    return static_cast<char>('0' + (digit < 1 ? 1 : digit > 9 ? 9 : digit));
}

// Code, phase and Doppler columns of a band share that band's one measured density. A field not
// listed here, such as L2Phase, gets no value and so a blank strength digit.
std::optional<double> band_snr(const SatelliteObservation& s, Source field) {
    switch (field) {
        case Source::L1Delay:
        case Source::L1Phase:
        case Source::L1Doppler:
        case Source::L1Snr:
            return s[Source::L1Snr];
        case Source::L5Range:
        case Source::L5Phase:
        case Source::L5Snr:
            return s[Source::L5Snr];
        default:
            return std::nullopt;
    }
}

bool is_phase(Source field) {
    return field == Source::L1Phase || field == Source::L2Phase || field == Source::L5Phase;
}

// Columns follow the order of OBSERVATION_TYPES filtered by system, the same walk header_text
// makes for its code lists, so the nth field here belongs to the nth code there. Changing one
// filter or order without the other would mislabel the values.
std::string satellite_line(const SatelliteObservation& s) {
    std::string line = text::format("%c%02d", s.system, s.number);
    for (const ObservationType& type : OBSERVATION_TYPES) {
        if (type.system != s.system) continue;
        const auto& value = s[type.field];
        if (!value) {
            // A missing value still takes its full width, 14 for the number plus one each for the
            // lock and strength marks, or the later columns would shift left.
            line += std::string(16, ' ');
            continue;
        }
        line += text::format("%14.3f", *value);
        // Loss of lock is marked on carrier phase columns only; other columns keep a blank in this
        // place.
        line += s.lock_lost && is_phase(type.field) ? '1' : ' ';
        const auto snr = band_snr(s, type.field);
        line += snr ? strength_digit(*snr) : ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

}  // namespace

std::string epoch_text(const ObservationEpoch& epoch) {
    // The 0 is the epoch flag, and the count after it must equal the satellite lines that follow.
    // The loop keeps that true by writing a line even for a satellite without values.
    std::string text = "> " + observation_epoch(calendar_time(epoch.gps_us)) +
                       text::format("  0%3zu\n", epoch.satellites.size());
    for (const SatelliteObservation& s : epoch.satellites) text += satellite_line(s);
    return text;
}

std::string ObservationWriter::open(const std::string& path) {
    // Count and times start afresh, so a reused writer does not carry an earlier recording's dates
    // into the new header.
    _epochs = 0;
    _first_us.reset();
    _last_us.reset();
    return _file.open(path);
}

std::string ObservationWriter::add(const ObservationEpoch& epoch) {
    // A failed write returns before the count and times change, so the header speaks only of
    // epochs whose write succeeded.
    if (std::string error = _file.write(epoch_text(epoch)); !error.empty()) return error;
    // The first epoch added sets the start and each later one moves the end. Nothing is sorted, so
    // epochs must be added in time order.
    if (!_first_us) _first_us = epoch.gps_us;
    _last_us = epoch.gps_us;
    ++_epochs;
    return {};
}

std::string ObservationWriter::finish(const ObservationHeader& header) {
    // The header text is built only now because it needs the final _last_us; an epoch added later
    // would be missing from it.
    return _file.finish(header_text(header));
}

std::string ObservationWriter::header_text(const ObservationHeader& h) const {
    std::string text;
    text += header_line("     3.04           OBSERVATION DATA    M: MIXED", "RINEX VERSION / TYPE");
    // The date of the first epoch stands for the date of writing, so the same recording
    // always gives the same file.
    const CalendarTime made = calendar_time(_first_us.value_or(0));
    text += header_line(
        text::format("%-20s%-20s%04d%02d%02d %02d%02d%02d GPS", "orbiscope-decode", "Orbiscope",
                     made.year, made.month, made.day, made.hour, made.minute, made.second),
        "PGM / RUN BY / DATE");
    text += header_line(ascii(h.marker), "MARKER NAME");
    text += header_line("GEODETIC", "MARKER TYPE");
    text += header_line(text::format("%-20s%-40s", "UNKNOWN", "UNKNOWN"), "OBSERVER / AGENCY");
    // The precision .20 cuts long texts as the width pads short ones, so each field stays 20 wide.
    text +=
        header_line(text::format("%-20.20s%-20.20s%-20.20s", ascii(h.receiver_number).c_str(),
                                 ascii(h.receiver_type).c_str(), ascii(h.receiver_version).c_str()),
                    "REC # / TYPE / VERS");
    text += header_line(text::format("%-20s%-20s", "UNKNOWN", "UNKNOWN"), "ANT # / TYPE");
    // An unknown position is written as zeros, so the line is present either way.
    const Ecef p = h.approximate_position.value_or(Ecef{0, 0, 0});
    text += header_line(text::format("%14.4f%14.4f%14.4f", p.x, p.y, p.z), "APPROX POSITION XYZ");
    text += header_line(text::format("%14.4f%14.4f%14.4f", 0.0, 0.0, 0.0), "ANTENNA: DELTA H/E/N");
    for (const char system : {'G', 'R'}) {
        std::vector<std::string_view> codes;
        for (const ObservationType& type : OBSERVATION_TYPES)
            if (type.system == system) codes.emplace_back(type.code);
        std::string line = text::format("%c  %3zu", system, codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // The prefix takes 6 characters and each code 4, so 13 codes end at column 58, within
            // the 60 before the label. A 14th code starts a new line, whose 6 blanks stand in for
            // the prefix.
            if (i > 0 && i % 13 == 0) {
                text += header_line(line, "SYS / # / OBS TYPES");
                line = "      ";
            }
            line += " " + std::string(codes[i]);
        }
        text += header_line(line, "SYS / # / OBS TYPES");
    }
    text += header_line("DBHZ", "SIGNAL STRENGTH UNIT");
    if (h.leap_seconds) text += header_line(text::format("%6d", *h.leap_seconds), "LEAP SECONDS");
    for (const auto& [label, at] :
         {std::pair{"TIME OF FIRST OBS", _first_us}, std::pair{"TIME OF LAST OBS", _last_us}}) {
        // Without a single epoch both time lines are left out.
        if (!at) continue;
        const CalendarTime t = calendar_time(*at);
        // The fraction joins the seconds here: second 5 with microsecond 250000 prints as
        // 5.2500000.
        text += header_line(text::format("%6d%6d%6d%6d%6d%13.7f     GPS", t.year, t.month, t.day,
                                         t.hour, t.minute, t.second + t.microsecond / 1e6),
                            label);
    }
    for (const ObservationType& type : OBSERVATION_TYPES)
        if (type.code[0] == 'L')
            text += header_line(text::format("%c %-3.3s  0.00000", type.system, type.code.data()),
                                "SYS / PHASE SHIFT");
    // Eight slots to a line after the count.
    std::string line = text::format("%3zu ", h.glonass_letters.size());
    int on_line = 0;
    for (const auto& [slot, letter] : h.glonass_letters) {
        // The count takes 4 characters and each slot 7, so eight slots fill exactly 60. With nine,
        // the ninth goes on a second line after 4 blanks.
        if (on_line == 8) {
            text += header_line(line, "GLONASS SLOT / FRQ #");
            line = "    ";
            on_line = 0;
        }
        line += text::format("R%02d %2d ", slot, letter);
        ++on_line;
    }
    // This writes the last, partly filled line, and with no letters known a line holding just the
    // count 0.
    text += header_line(line, "GLONASS SLOT / FRQ #");
    text +=
        header_line(" C1C    0.000 C1P    0.000 C2C    0.000 C2P    0.000", "GLONASS COD/PHS/BIS");
    text += header_line("", "END OF HEADER");
    return text;
}

}  // namespace orbiscope::rinex
