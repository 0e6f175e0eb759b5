// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The navigation-solution records: "x" (ECEF position and velocity), "z" (geodetic solution),
// "h" (geodetic position) and "w" (course and local velocity).
#include <cstdint>
#include <string>

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_record.h"

namespace orbiscope {

// Latitude and longitude travel in units of 2^-10 arc-second.
inline constexpr double ANGLE_UNIT_DEG = 0x1p-10 / 3600.0;

class Message_x : public KLTRRecordOf<Message_x> {
  public:
    static constexpr char ID = 'x';
    static constexpr std::size_t payload_len = 44;

    Message_x() = default;  // every field zero, to be sent
    explicit Message_x(const Bytes& payload);
    static std::span<const FieldDef<Message_x>> fields();

    std::int64_t status = 0;     // 2 valid, 4 wrong, anything else no fix
    std::int64_t rcv_time = 0;   // ms of the GPS week
    double x = 0, y = 0, z = 0;  // ECEF, m
    double R_offset = 0;
    double x_dot = 0, y_dot = 0, z_dot = 0;  // ECEF velocity, m/s
    double R_dot = 0;
    double dT_GPS_GLN = 0;
    double gdop = 0;
    std::int64_t sv_num_gps = 0;
    std::int64_t sv_num_gln = 0;
    std::int64_t leap_seconds = 0;
    std::int64_t used_groups = 0;  // 0 GPS only, 2 GPS+GLONASS, 4 GLONASS only
    std::int64_t raim_status = 0;
    std::int64_t wn_gps = 0;

    // Geodetic position of (x, y, z), degrees and metres; computed on every request.
    Lla lla() const { return ecef2lla(x, y, z); }
    double lat() const { return lla().lat; }
    double lon() const { return lla().lon; }
    double alt() const { return lla().alt; }
    double speed() const;  // length of the ECEF velocity, m/s
    bool good() const { return (status & 2) != 0; }
    bool wrong() const { return (status & 4) != 0; }
    double time_gps() const { return static_cast<double>(rcv_time) / 1000.0; }  // seconds
    std::string used_groups_str() const;
    std::string raim_status_str() const;
};

class Message_z : public KLTRRecordOf<Message_z> {
  public:
    static constexpr char ID = 'z';
    static constexpr std::size_t payload_len = 50;

    Message_z() = default;  // every field zero, to be sent
    explicit Message_z(const Bytes& payload);
    static std::span<const FieldDef<Message_z>> fields();

    std::int64_t status_solution = 0;
    std::int64_t rcv_time = 0;  // ms
    std::int64_t gps_wn = 0;
    double latitude = 0, longitude = 0,
           altitude = 0;  // degrees (longitude 0 to 360, not wrapped), m
    double pSigma = 0;
    double velocity_e = 0, velocity_n = 0, velocity_h = 0;
    double vSigma = 0;
    double ground_speed = 0;
    double heading = 0;
};

class Message_h : public KLTRRecordOf<Message_h> {
  public:
    static constexpr char ID = 'h';
    static constexpr std::size_t payload_len = 20;

    Message_h() = default;  // every field zero, to be sent
    explicit Message_h(const Bytes& payload);
    static std::span<const FieldDef<Message_h>> fields();

    std::int64_t rcv_time = 0;         // ms
    double lat = 0, lon = 0, alt = 0;  // degrees, m
};

class Message_w : public KLTRRecordOf<Message_w> {
  public:
    static constexpr char ID = 'w';
    static constexpr std::size_t payload_len = 24;

    Message_w() = default;  // every field zero, to be sent
    explicit Message_w(const Bytes& payload);
    static std::span<const FieldDef<Message_w>> fields();

    double course = 0;  // degrees over ground
    double vel_n = 0, vel_e = 0, vel_u = 0;
};

}  // namespace orbiscope
