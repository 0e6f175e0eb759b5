// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's NMEA 0183 output for one epoch.
#include <cstdint>
#include <string_view>
#include <vector>

#include "kltr-sim/epoch.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

// "$", the body, "*", the two-digit XOR checksum and CR LF.
orbiscope::Bytes nmea_sentence(std::string_view body);

// NMEA numbers GLONASS satellites from 65.
int nmea_satellite_number(int kltr_number);

// RMC, GGA, GSA per constellation in use, GSV groups of GP and GL, VTG, GLL, GNS and ZDA, each
// only when its flag is set.
std::vector<orbiscope::Bytes> encode_nmea_epoch(const Epoch& epoch, std::uint16_t flags);

}  // namespace kltrsim
