// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palette and sizes that every display shares. Colours are X11 names (see colours.h).
#include <map>
#include <string>
#include <utility>

#include "orbiscope/gnss/gnss_status.h"

namespace orbiscope {

inline constexpr const char* BGCOL = "black";     // background of every display
inline constexpr const char* FGCOL = "white";     // texts, axes and rings
inline constexpr const char* AXISCOL = "white";   // axes of the signal level graph
inline constexpr const char* GRIDCOL = "grey40";  // graph grid, sky view rings and cross
inline constexpr const char* PNTCOL = "orange";   // scatter points and the scatter controls

// Short name and colour of each satellite system the displays know, by system id.
struct GnssSystemStyle {
    const char* name;
    const char* colour;
};
inline const std::map<int, GnssSystemStyle> GNSS_LIST = {
    {SYSTEM_GPS, {"GPS", "#2F64BF"}},
    {SYSTEM_GLONASS, {"GLN", "#BF2F2F"}},
};

inline constexpr int MAX_SNR = 60;  // top of the signal level scale, dB-Hz

// Nominal canvas sizes (width, height) when a display's builder gives none.
inline constexpr std::pair<int, int> WIDGETU1 = {200, 200};  // sky view, scatter view
inline constexpr std::pair<int, int> WIDGETU2 = {300, 200};  // signal level graph

}  // namespace orbiscope
