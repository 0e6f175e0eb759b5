// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_solution_records.h"

#include <cmath>

namespace orbiscope {

// Turns the payloads of the four navigation-solution records into typed fields. Each record
// supplies a static table whose entries tie a printed name to a byte position and width, an
// optional sign and scale, the member that receives the value and the form it is shown in.
// Construction from a payload hands the bytes to the base class and then calls decode. Message_x
// also turns two of its code fields into words for display and derives a speed from its velocity
// components.
Message_x::Message_x(const Bytes& payload) : KLTRRecordOf(payload) {
    // Decoding waits for the constructor body because the members get their zero initialisers only
    // after the base constructor returns; values stored earlier would be wiped.
    decode(payload);
}

std::span<const FieldDef<Message_x>> Message_x::fields() {
    using M = Message_x;
    // Static storage keeps the returned span valid after the call. The scale multiplies the raw
    // integer: a raw X of 32 at 2^-5 is 1 m, and a raw GDOP byte of 20 at 2^-3 is 2.5.
    static constexpr FieldDef<M> table[] = {
        {"status", {1, 1}, &M::status},
        {"time", {2, 4}, &M::rcv_time, Shown::Seconds},
        {"X", {6, 4, true, 0x1p-5}, &M::x, Shown::Fixed3},
        {"Y", {10, 4, true, 0x1p-5}, &M::y, Shown::Fixed3},
        {"Z", {14, 4, true, 0x1p-5}, &M::z, Shown::Fixed3},
        {"R_offset", {18, 4, true, 0x1p-5}, &M::R_offset, Shown::Fixed3},
        {"X_dot", {22, 2, true, 0x1p-4}, &M::x_dot, Shown::Fixed3},
        {"Y_dot", {24, 2, true, 0x1p-4}, &M::y_dot, Shown::Fixed3},
        {"Z_dot", {26, 2, true, 0x1p-4}, &M::z_dot, Shown::Fixed3},
        {"R_dot", {28, 2, true, 0x1p-4}, &M::R_dot, Shown::Shortest},
        {"dT_GPS_GLN", {30, 4, true, 0x1p-5}, &M::dT_GPS_GLN, Shown::General},
        {"GDOP", {34, 1, false, 0x1p-3}, &M::gdop, Shown::Fixed2},
        {"nSv_GPS", {35, 1}, &M::sv_num_gps},
        {"nSv_GLN", {36, 1}, &M::sv_num_gln},
        {"leap_seconds", {37, 1}, &M::leap_seconds},
        {"mode",
         {38, 1},
         &M::used_groups,
         Shown::Derived,
         [](const M& x) { return x.used_groups_str(); }},
        {"raim",
         {39, 1},
         &M::raim_status,
         Shown::Derived,
         [](const M& x) { return x.raim_status_str(); }},
        {"wn_gps", {40, 2}, &M::wn_gps},
    };
    return table;
}

double Message_x::speed() const {
    // R_dot takes no part. Components 3, 4 and 0 give 5.
    return std::sqrt(x_dot * x_dot + y_dot * y_dot + z_dot * z_dot);
}

std::string Message_x::used_groups_str() const {
    // The whole value must match, not single bits, so 6 gives "N/A" although both 2 and 4 are
    // known.
    switch (used_groups) {
        case 0:
            return "GPS-only";
        case 2:
            return "GPS+GLONASS";
        case 4:
            return "GLONASS-only";
        default:
            return "N/A";
    }
}

std::string Message_x::raim_status_str() const {
    switch (raim_status) {
        case 0:
            return "OK";
        case 1:
            return "Not available";
        case 2:
            return "Fault corrected";
        case 3:
            return "Fault is not corrected";
        case 4:
            return "Disabled";
        default:
            return "N/A";
    }
}

Message_z::Message_z(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_z>> Message_z::fields() {
    using M = Message_z;
    // Latitude is signed and longitude unsigned, so 10 degrees west arrives as 350. One degree is
    // 3600 × 1024 = 3686400 raw units.
    static constexpr FieldDef<M> table[] = {
        {"status", {1, 1}, &M::status_solution},
        {"time", {2, 4}, &M::rcv_time, Shown::Seconds},
        {"wn", {6, 2}, &M::gps_wn},
        {"lat", {8, 4, true, ANGLE_UNIT_DEG}, &M::latitude, Shown::Fixed3},
        {"lon", {12, 4, false, ANGLE_UNIT_DEG}, &M::longitude, Shown::Fixed3},
        {"alt", {16, 4, true, 0x1p-5}, &M::altitude, Shown::Fixed3},
        {"pSigma", {20, 4, false, 0x1p-21}, &M::pSigma, Shown::Fixed6},
        {"vel_e", {24, 4, true, 0x1p-20}, &M::velocity_e, Shown::Fixed3},
        {"vel_n", {28, 4, true, 0x1p-20}, &M::velocity_n, Shown::Fixed3},
        {"vel_u", {32, 4, true, 0x1p-20}, &M::velocity_h, Shown::Fixed3},
        {"vSigma", {36, 4, false, 0x1p-21}, &M::vSigma, Shown::Fixed6},
        {"gSpeed", {40, 4, false, 0x1p-20}, &M::ground_speed, Shown::Fixed3},
        {"heading", {44, 4, false, 0x1p-23}, &M::heading, Shown::Fixed2},
    };
    return table;
}

Message_h::Message_h(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_h>> Message_h::fields() {
    using M = Message_h;
    // Latitude and longitude use the same unit and signs as in Message_z, but the offsets differ,
    // so the tables are not interchangeable.
    static constexpr FieldDef<M> table[] = {
        {"time", {2, 4}, &M::rcv_time, Shown::Seconds},
        {"lat", {6, 4, true, ANGLE_UNIT_DEG}, &M::lat, Shown::Fixed3},
        {"lon", {10, 4, false, ANGLE_UNIT_DEG}, &M::lon, Shown::Fixed3},
        {"alt", {14, 4, true, 0x1p-5}, &M::alt, Shown::Fixed3},
    };
    return table;
}

Message_w::Message_w(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_w>> Message_w::fields() {
    using M = Message_w;
    // Course counts hundredths of a degree, so raw 9000 is 90; the velocities are signed, with 256
    // raw units to one.
    static constexpr FieldDef<M> table[] = {
        {"course", {2, 2, false, 0.01}, &M::course, Shown::Fixed3},
        {"velN", {4, 4, true, 0x1p-8}, &M::vel_n, Shown::Fixed3},
        {"velE", {8, 4, true, 0x1p-8}, &M::vel_e, Shown::Fixed3},
        {"velU", {12, 4, true, 0x1p-8}, &M::vel_u, Shown::Fixed3},
    };
    return table;
}

}  // namespace orbiscope
