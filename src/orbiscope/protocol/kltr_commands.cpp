// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_commands.h"

#include <array>
#include <utility>

#include "orbiscope/protocol/kltr_frame.h"

namespace orbiscope {

namespace {

// Three commands carry ten 0xFF bytes after the checksum, outside it.
const Bytes FILLER(10, '\xFF');

}  // namespace

Bytes CommandFrame::build(std::int64_t value_to_send) const {
    // Identifier and body without the two checksum bytes, which build_frame supplies. For
    // SOLUTION_RATE that is 28 - 2 = 26 bytes, with the value at index 19.
    Bytes payload(payload_len() - 2, '\0');
    payload[0] = id;
    // Replaces as many bytes as it puts in, so the payload keeps its size as long as the leading
    // bytes fit the body. The value is written afterwards and would win an overlap.
    payload.replace(1, leading.size(), leading);
    if (value) value->put_raw(payload, value_to_send);
    Bytes frame = build_frame(id, std::string_view(payload).substr(1));
    if (filler) frame += FILLER;
    return frame;
}

// The result points at a constant that lives as long as the program, so the caller frees nothing.
// A new command is found only once it is in this list.
const CommandFrame* find_command(char id) {
    static constexpr const CommandFrame* commands[] = {
        &NMEA_OUTPUT, &KLTR_OUTPUT,   &SOLUTION_RATE, &CONSTELLATIONS,
        &RAIM,        &IDENTITY_POLL, &ENABLE_DGR8,
    };
    for (const CommandFrame* command : commands)
        if (command->id == id) return command;
    return nullptr;
}

std::optional<std::uint16_t> nmea_flag(std::string_view sentence) {
    static constexpr std::array<std::pair<std::string_view, std::uint16_t>, 7> names = {{
        {"GGA", NMEAFlags::GGA},
        {"GLL", NMEAFlags::GLL},
        {"GSA", NMEAFlags::GSA},
        {"GSV", NMEAFlags::GSV},
        {"RMC", NMEAFlags::RMC},
        {"VTG", NMEAFlags::VTG},
        {"ZDA", NMEAFlags::ZDA},
    }};
    // Folds ASCII letters only, whatever the locale. The whole name must match: gga gives 2, GPGGA
    // gives nothing.
    std::string upper(sentence);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& [name, flag] : names)
        if (name == upper) return flag;
    return std::nullopt;
}

// GGA with RMC is 2 + 32 = 34, sent big-endian in payload bytes 2 and 3 as 00 22 hex.
Bytes nmea_output_frame(std::uint16_t sentence_flags) {
    return NMEA_OUTPUT.build(sentence_flags);
}

Bytes kltr_output_frame() {
    return KLTR_OUTPUT.build();
}

std::optional<int> rate_of_divisor(std::int64_t divisor) {
    // The sign test comes first because % by zero is undefined. Divisor 2 gives 10 Hz, 3 leaves a
    // remainder, and 4 gives 5 Hz, which the next check turns down.
    if (divisor <= 0 || RECEIVER_RATE_HZ % divisor != 0) return std::nullopt;
    const int rate = RECEIVER_RATE_HZ / static_cast<int>(divisor);
    if (!is_solution_rate(rate)) return std::nullopt;
    return rate;
}

std::string solution_rate_choices() {
    std::string text;
    for (std::size_t i = 0; i < SOLUTION_RATES_HZ.size(); ++i) {
        if (i > 0) text += i + 1 == SOLUTION_RATES_HZ.size() ? " or " : ", ";
        text += std::to_string(SOLUTION_RATES_HZ[i]);
    }
    return text;
}

Bytes solution_rate_frame(int rate_hz) {
    // Also keeps the division below exact and its divisor off zero: 10 Hz sends 20 / 10 = 2.
    if (!is_solution_rate(rate_hz))
        throw CommandRefused("Rate could be " + solution_rate_choices() + " Hz");
    return SOLUTION_RATE.build(RECEIVER_RATE_HZ / rate_hz);
}

Bytes constellation_frame(int mode) {
    if (mode != MODE_GPS_GLONASS && mode != MODE_GLONASS_ONLY && mode != MODE_GPS_ONLY)
        throw CommandRefused(std::string(MODE_REFUSED) + std::to_string(mode));
    return CONSTELLATIONS.build(mode);
}

Bytes raim_frame(bool enable) {
    return RAIM.build(enable ? 1 : 0);
}

Bytes identity_poll_frame() {
    return IDENTITY_POLL.build();
}

Bytes acknowledgement_frame(char command_id, bool accepted) {
    const char sign = accepted ? ACCEPTED_SIGN : NOT_ACCEPTED_SIGN;
    // The body is one byte, so identifier and body form a single word and the word sum repeats it:
    // + M + M for an accepted M command.
    return build_frame(sign, Bytes(1, command_id));
}

}  // namespace orbiscope
