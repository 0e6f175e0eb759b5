#pragma once
// The command frames the host sends the receiver, byte for byte, and the refusal of values the
// receiver does not take.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// A command value the receiver does not take; what() is the fixed refusal text.
class CommandRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view RATE_REFUSED = "Rate could be 1, 10 or 20 Hz";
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

// Acknowledgement signs: "KLTR" sign id sign id.
inline constexpr char ACCEPTED_SIGN = '+';
inline constexpr char NOT_ACCEPTED_SIGN = '-';

Bytes nmea_output_frame(std::uint16_t sentence_flags);
Bytes kltr_output_frame();
// Throws CommandRefused for a rate other than 1, 10 or 20 Hz.
Bytes solution_rate_frame(int rate_hz);
// Throws CommandRefused for a mode other than 0, 1 or 2.
Bytes constellation_frame(int mode);
Bytes raim_frame(bool enable);
Bytes identity_poll_frame();
Bytes enable_message_h_frame();
Bytes enable_dgr8_frame();

// The receiver's answer to a command frame with the given identifier.
Bytes acknowledgement_frame(char command_id, bool accepted);

}  // namespace orbiscope
