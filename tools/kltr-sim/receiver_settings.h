// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's configuration as the host's commands set it.
#include <cstdint>

#include "kltr-sim/sky_model.h"
#include "orbiscope/protocol/kltr_commands.h"

namespace kltrsim {

enum class OutputProtocol { nmea, kltr };

// Bit 0 of the protocol command's sentence flags has no sentence of its own; this receiver
// ties GNS to it. The other bits and the constellation modes are the protocol's.
inline constexpr std::uint16_t kFlagGns = 1;

struct ReceiverSettings {
    OutputProtocol protocol = OutputProtocol::nmea;
    int rate_hz = 1;
    int constellation_mode = orbiscope::MODE_GPS_GLONASS;
    bool raim_on = true;
    std::uint16_t nmea_flags = orbiscope::NMEA_ALL_SENTENCES;
};

inline bool constellation_in_use(int mode, int kltr_number) {
    if (mode == orbiscope::MODE_GLONASS_ONLY) return is_glonass(kltr_number);
    if (mode == orbiscope::MODE_GPS_ONLY) return !is_glonass(kltr_number);
    return true;
}

}  // namespace kltrsim
