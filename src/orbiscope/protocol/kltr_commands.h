// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command frames the host sends the receiver, byte for byte, and the refusal of values the
// receiver does not take. Each command's frame is declared once, as a CommandFrame; the frame
// builders here and the simulated receiver's interpreter both read it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

// A command value the receiver does not take; what() is the fixed refusal text.
class CommandRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view MODE_REFUSED = "Mode value error. Value = ";   // + the mode
inline constexpr std::string_view SENTENCE_REFUSED = "Unknown NMEA sentence: ";  // + the name

// Sentence bits of the "M" command. Bit 0 has no sentence; the all-sentences value sets it too.
struct NMEAFlags {
    static constexpr std::uint16_t GGA = 2;
    static constexpr std::uint16_t GLL = 4;
    static constexpr std::uint16_t GSA = 8;
    static constexpr std::uint16_t GSV = 16;
    static constexpr std::uint16_t RMC = 32;
    static constexpr std::uint16_t VTG = 64;
    static constexpr std::uint16_t ZDA = 128;
};
inline constexpr std::uint16_t NMEA_ALL_SENTENCES = 0x00FF;

// The bit of a sentence name in any letter case, or absent for a name outside the table.
std::optional<std::uint16_t> nmea_flag(std::string_view sentence);

// Constellation modes of the "F" command.
inline constexpr int MODE_GPS_GLONASS = 0;
inline constexpr int MODE_GLONASS_ONLY = 1;
inline constexpr int MODE_GPS_ONLY = 2;

// Identifiers of the commands that the receiver acknowledges.
inline constexpr char NMEA_OUTPUT_ID = 'M';
inline constexpr char KLTR_OUTPUT_ID = 'X';
inline constexpr char SOLUTION_RATE_ID = '5';
inline constexpr char CONSTELLATIONS_ID = 'F';
inline constexpr char RAIM_ID = 'Q';
inline constexpr char IDENTITY_POLL_ID = 'V';
inline constexpr char DGR8_ID = '\xD8';

// The receiver computes its solution at this rate; the rate command carries the divisor.
inline constexpr int RECEIVER_RATE_HZ = 20;

// The solution rates the receiver offers, in Hz, slowest first.
inline constexpr std::array<int, 3> SOLUTION_RATES_HZ = {1, 10, 20};

constexpr bool is_solution_rate(double hz) {
    return std::ranges::find(SOLUTION_RATES_HZ, hz) != SOLUTION_RATES_HZ.end();
}
// The rate that a rate command's divisor selects, or absent when it selects none offered.
std::optional<int> rate_of_divisor(std::int64_t divisor);
// The rates as a text lists them: "1, 10 or 20".
std::string solution_rate_choices();

// The shape of one command frame: "KLTR", the identifier, a body of fixed length (zeros, its
// leading bytes and its value), the word sum of identifier and body, and for some commands ten
// 0xFF bytes outside the word sum.
struct CommandFrame {
    char id;
    std::size_t body_len;
    std::string_view leading = {};              // the body's first bytes, where not zero
    std::optional<Field> value = std::nullopt;  // payload offset (identifier at 0) of the value
    bool filler = false;

    // Identifier, body and checksum.
    constexpr std::size_t payload_len() const { return 1 + body_len + 2; }
    // The whole frame carrying `value` (ignored by a command without one).
    Bytes build(std::int64_t value = 0) const;
};

inline constexpr CommandFrame NMEA_OUTPUT{
    .id = NMEA_OUTPUT_ID, .body_len = 3, .value = Field{2, 2}};
inline constexpr CommandFrame KLTR_OUTPUT{.id = KLTR_OUTPUT_ID, .body_len = 3};
inline constexpr CommandFrame SOLUTION_RATE{
    .id = SOLUTION_RATE_ID, .body_len = 25, .value = Field{19, 1}, .filler = true};
inline constexpr CommandFrame CONSTELLATIONS{.id = CONSTELLATIONS_ID,
                                             .body_len = 3,
                                             .leading = "\x04",
                                             .value = Field{3, 1},
                                             .filler = true};
inline constexpr CommandFrame RAIM{
    .id = RAIM_ID, .body_len = 3, .value = Field{1, 1}, .filler = true};
inline constexpr CommandFrame IDENTITY_POLL{.id = IDENTITY_POLL_ID, .body_len = 3};
// The app never sends it; the simulated receiver acknowledges it, as the receiver does.
inline constexpr CommandFrame ENABLE_DGR8{
    .id = DGR8_ID, .body_len = 5, .leading = std::string_view("\x00\x00\x01", 3)};

// The command that an identifier starts, as the receiver reads it ("F" as the constellation
// command), or nullptr.
const CommandFrame* find_command(char id);

// Acknowledgement signs: "KLTR" sign id sign id.
inline constexpr char ACCEPTED_SIGN = '+';
inline constexpr char NOT_ACCEPTED_SIGN = '-';

Bytes nmea_output_frame(std::uint16_t sentence_flags);
Bytes kltr_output_frame();
// Throws CommandRefused for a rate outside SOLUTION_RATES_HZ.
Bytes solution_rate_frame(int rate_hz);
// Throws CommandRefused for a mode other than 0, 1 or 2.
Bytes constellation_frame(int mode);
Bytes raim_frame(bool enable);
Bytes identity_poll_frame();

// The receiver's answer to a command frame with the given identifier.
Bytes acknowledgement_frame(char command_id, bool accepted);

}  // namespace orbiscope
