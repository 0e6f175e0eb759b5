// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The banner's "DM.M" and "D.M.S" texts of a position in signed decimal degrees:
//   DM.M   51°07.001774'N   114°02.500000'W
//   D.M.S  51°07'00.1064"N  114°02'30.0000"W
// Zero counts as north and east. Values are not wrapped: 250° longitude reads 250°...'E.
#include <optional>
#include <string>

namespace orbiscope::nmea {

struct PositionTexts {
    std::string lat;
    std::string lon;
};

// Degrees and decimal minutes (6 decimals, about 2 mm); nothing for a value that is
// not a number or beyond a full turn.
std::optional<PositionTexts> latlon2dmm(double lat, double lon);
// Degrees, minutes and decimal seconds (4 decimals, about 3 mm); nothing as above.
std::optional<PositionTexts> latlon2dms(double lat, double lon);

}  // namespace orbiscope::nmea
