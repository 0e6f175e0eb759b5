// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's latest state, the one record every display draws from. Two handlers write it
// (KLTR records and NMEA sentences); displays only read it.
//
// Values that come from NMEA sentences can be empty (an empty field): those fields are
// std::optional, and an empty optional is what the displays show as "N/A". The KLTR handler
// leaves hdop and vdop empty because the receiver's solution record carries neither.
#include <map>
#include <optional>
#include <string>

#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

// System numbers of the satellite map keys.
inline constexpr int SYSTEM_GPS = 0;
inline constexpr int SYSTEM_GLONASS = 6;

// One satellite in view.
struct SatelliteEntry {
    int system = SYSTEM_GPS;          // SYSTEM_GPS or SYSTEM_GLONASS
    int number = 0;                   // within its system; GLONASS counts from 1
    std::optional<double> elevation;  // degrees; empty when the sentence left it out
    std::optional<double> azimuth;    // degrees true; empty when the sentence left it out
    std::optional<int> snr;           // dB-Hz; empty when the sentence left it out
    bool used = false;                // used in the solution
    double time = 0.0;                // last update, wall-clock seconds since the epoch

    bool operator==(const SatelliteEntry&) const = default;
};

// "0-12" for GPS satellite 12, "6-5" for GLONASS satellite 5.
std::string satellite_key(int system, int number);

// Satellites in view by satellite_key.
using SatelliteMap = std::map<std::string, SatelliteEntry>;

// An entry counts as current while younger than this (seconds).
inline constexpr double SATELLITE_CURRENT_AGE = 2.0;

// Which dilution of precision the last message that gave one carried: the receiver's solution
// record gives GDOP, NMEA GSA gives PDOP.
enum class DopKind { GDOP, PDOP };
// Which speed the last message that named one carried: the solution record's speed, or NMEA
// VTG's speed over ground.
enum class SpeedKind { Speed, GroundSpeed };

struct GNSSStatus {
    // The record the displays start from: the current UTC time of day (microseconds 0), and 0
    // in the values listed in gnss_status.cpp's STARTING_ZEROS. Give a new optional member its
    // starting 0 there, not here, so that unknown() leaves it empty as well.
    GNSSStatus();
    // A record that knows nothing yet: every optional member empty. A recording's decoder starts
    // here, as the recording has no values until its messages give them.
    static GNSSStatus unknown();

    std::optional<TimeOfDay> utc;  // empty when a sentence carried no time
    std::optional<double> lat;     // degrees; KLTR [0, 360) for lon, NMEA [-180, 180]
    std::optional<double> lon;
    std::optional<double> alt;     // metres: ellipsoidal (KLTR) or above sea level (NMEA)
    std::optional<double> speed;   // m/s
    std::optional<double> course;  // degrees
    std::string fix = "NO FIX";
    std::optional<int> siv;  // satellites in view
    std::optional<int> sip;  // satellites used in the solution
    int used_gps = 0;
    int used_gln = 0;
    std::optional<double> pdop;  // GDOP from KLTR, PDOP from NMEA: see dop_kind
    std::optional<double> hdop;
    std::optional<double> vdop;
    int diff_corr = 0;               // differential corrections in use, 0 or 1
    std::optional<double> diff_age;  // seconds; empty when the sentence left it out
    std::string diff_station = "N/A";
    SatelliteMap gsv_data;
    std::string raim_status = "N/A";
    std::string used_groups = "N/A";
    // Empty until a message said which it gave.
    std::optional<DopKind> dop_kind;
    std::optional<SpeedKind> speed_kind;

    bool operator==(const GNSSStatus&) const = default;

  private:
    struct Unknown {};
    explicit GNSSStatus(Unknown) {}
};

}  // namespace orbiscope
