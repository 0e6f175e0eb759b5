#include "orbiscope/protocol/kltr_commands.h"

#include <array>
#include <utility>

#include "orbiscope/protocol/kltr_frame.h"

namespace orbiscope {

namespace {

// Three commands carry ten 0xFF bytes after the checksum, outside it.
const Bytes FILLER(10, '\xFF');

constexpr char DGR8_ID = '\xD8';

Bytes bytes(std::initializer_list<unsigned char> values) {
    Bytes out;
    for (const unsigned char value : values) out += static_cast<char>(value);
    return out;
}

}  // namespace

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
    std::string upper(sentence);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& [name, flag] : names)
        if (name == upper) return flag;
    return std::nullopt;
}

Bytes nmea_output_frame(std::uint16_t sentence_flags) {
    return build_frame(NMEA_OUTPUT_ID, bytes({0x00, static_cast<unsigned char>(sentence_flags >> 8),
                                              static_cast<unsigned char>(sentence_flags & 0xFF)}));
}

Bytes kltr_output_frame() {
    return build_frame(KLTR_OUTPUT_ID, bytes({0x00, 0x00, 0x00}));
}

Bytes solution_rate_frame(int rate_hz) {
    if (rate_hz != 1 && rate_hz != 10 && rate_hz != 20)
        throw CommandRefused(std::string(RATE_REFUSED));
    // The receiver runs at 20 Hz and takes the divisor.
    Bytes body(18, '\0');
    body += static_cast<char>(20 / rate_hz);
    body += Bytes(6, '\0');
    return build_frame(SOLUTION_RATE_ID, body) + FILLER;
}

Bytes constellation_frame(int mode) {
    if (mode != MODE_GPS_GLONASS && mode != MODE_GLONASS_ONLY && mode != MODE_GPS_ONLY)
        throw CommandRefused(std::string(MODE_REFUSED) + std::to_string(mode));
    return build_frame(CONSTELLATIONS_ID, bytes({0x04, 0x00, static_cast<unsigned char>(mode)})) +
           FILLER;
}

Bytes raim_frame(bool enable) {
    return build_frame(RAIM_ID, bytes({static_cast<unsigned char>(enable ? 1 : 0), 0x00, 0x00})) +
           FILLER;
}

Bytes identity_poll_frame() {
    return build_frame(IDENTITY_POLL_ID, bytes({0x00, 0x00, 0x00}));
}

Bytes enable_message_h_frame() {
    return build_frame(CONSTELLATIONS_ID, bytes({0x04, 0x00, 0x01}));
}

Bytes enable_dgr8_frame() {
    return build_frame(DGR8_ID, bytes({0x00, 0x00, 0x01, 0x00, 0x00}));
}

Bytes acknowledgement_frame(char command_id, bool accepted) {
    const char sign = accepted ? ACCEPTED_SIGN : NOT_ACCEPTED_SIGN;
    return build_frame(sign, Bytes(1, command_id));
}

}  // namespace orbiscope
