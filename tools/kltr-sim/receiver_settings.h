#pragma once
// The receiver's configuration as the host's commands set it.
#include <cstdint>

#include "kltr-sim/sky_model.h"

namespace kltrsim {

enum class OutputProtocol { nmea, kltr };

// Constellation modes of the constellation command.
inline constexpr int kBothConstellations = 0;
inline constexpr int kGlonassOnly = 1;
inline constexpr int kGpsOnly = 2;

// NMEA sentence flags of the protocol command. Bit 0 has no sentence of its own in the
// command; this receiver ties GNS to it.
inline constexpr std::uint16_t kFlagGns = 1;
inline constexpr std::uint16_t kFlagGga = 2;
inline constexpr std::uint16_t kFlagGll = 4;
inline constexpr std::uint16_t kFlagGsa = 8;
inline constexpr std::uint16_t kFlagGsv = 16;
inline constexpr std::uint16_t kFlagRmc = 32;
inline constexpr std::uint16_t kFlagVtg = 64;
inline constexpr std::uint16_t kFlagZda = 128;
inline constexpr std::uint16_t kAllSentences = 0x00FF;

struct ReceiverSettings {
    OutputProtocol protocol = OutputProtocol::nmea;
    int rate_hz = 1;
    int constellation_mode = kBothConstellations;
    bool raim_on = true;
    std::uint16_t nmea_flags = kAllSentences;
};

inline bool constellation_in_use(int mode, int kltr_number) {
    if (mode == kGlonassOnly) return is_glonass(kltr_number);
    if (mode == kGpsOnly) return !is_glonass(kltr_number);
    return true;
}

}  // namespace kltrsim
