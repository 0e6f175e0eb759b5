// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/kltr_output.h"

#include <algorithm>
#include <cmath>

#include "kltr-sim/receiver_settings.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;
using orbiscope::Message_5;
using orbiscope::Message_e;
using orbiscope::Message_h;
using orbiscope::Message_i;
using orbiscope::Message_n;
using orbiscope::Message_r;
using orbiscope::Message_s;
using orbiscope::Message_u;
using orbiscope::Message_v;
using orbiscope::Message_w;
using orbiscope::Message_x;
using orbiscope::Message_z;

// Angles go out in 256ths of their range, so the highest step, 255, is about 89.65 degrees of
// elevation or 358.59 of azimuth.
constexpr double kElevationStep = 90.0 / 256;
constexpr double kAzimuthStep = 360.0 / 256;
constexpr int kUtcToMoscowSeconds = 3 * 3600;
// 26 years of 365 days and six leap days: 9490 + 6.
constexpr std::int64_t kDaysFrom1970To1996 = 9496;

// The constellation coding of the solution record: 2 both, 4 GLONASS only, 0 GPS only.
int used_groups(int mode) {
    if (mode == orbiscope::MODE_GLONASS_ONLY) return 4;
    if (mode == orbiscope::MODE_GPS_ONLY) return 0;
    return 2;
}

// Maps -180..180 to 0..360, so -0.5 becomes 359.5; zero and positive values pass unchanged.
double east_longitude(double lon) {
    return lon < 0 ? lon + 360.0 : lon;
}

// The ephemeris as broadcast, stamped with the time it goes out.
Message_i gps_ephemeris(const SatelliteView& v, const Epoch& epoch) {
    // A copy, because the time stamp changes with each sending while the broadcast set stays as it
    // is. The pointer must be set, so call this for GPS satellites only.
    Message_i i = *v.gps_ephemeris;
    i.tow = epoch.tow_ms / 1000;
    return i;
}

Message_u gps_utc_parameters(const Epoch& epoch) {
    Message_u u;
    u.status = 1;
    u.a0 = 1.86e-9;
    u.a1 = 8.9e-15;
    u.dtLs = kLeapSeconds;
    // Integer division rounds down to a multiple of 4096 s: 100000 s gives 24 * 4096 = 98304.
    u.tot = epoch.tow_ms / 1000 / 4096 * 4096;
    // Only the week modulo 256 is sent: week 2300 becomes 252.
    u.wnt = epoch.gps_week % 256;
    u.wnLsf = 137;
    u.dn = 7;
    u.dtLsf = kLeapSeconds;
    return u;
}

Message_n glonass_time_parameters(const Epoch& epoch) {
    // The day changes at Moscow midnight, 21:00 UTC, so the three hours must be added before the
    // division.
    const std::int64_t days =
        (epoch.utc_ms / 1000 + kUtcToMoscowSeconds) / 86400 - kDaysFrom1970To1996;
    Message_n n;
    n.status = 1;
    n.tau_c = -1.2e-8;
    n.tau_gps = 3.5e-9;
    // Days count from 1 within a four-year interval of 1461 days, and intervals count from 1 at
    // 1996. 1 January 2024 is 10227 days on, exactly seven intervals, which gives day 1 of
    // interval 8.
    n.nt = n.na = days % 1461 + 1;
    n.n4 = days / 1461 + 1;
    n.b1 = 0.125;
    return n;
}

Message_s satellite_event(int number, int reason) {
    Message_s s;
    s.sv_num = number;
    s.reason = reason;
    return s;
}

Message_w course_record(const ReceiverFix& fix) {
    Message_w w;
    w.course = fix.course_deg;
    // The local frame has x east, y north and z up, so north comes from y.
    w.vel_n = fix.velocity_enu.y;
    w.vel_e = fix.velocity_enu.x;
    w.vel_u = fix.velocity_enu.z;
    return w;
}

Message_z geodetic_solution(const Epoch& epoch) {
    const ReceiverFix& fix = epoch.fix;
    Message_z z;
    // An invalid epoch changes only the status; position and velocity are filled in all the same.
    z.status_solution = epoch.valid ? 2 : 0;
    z.rcv_time = epoch.tow_ms;
    z.gps_wn = epoch.gps_week;
    z.latitude = fix.position.lat_deg;
    z.longitude = east_longitude(fix.position.lon_deg);
    z.altitude = fix.position.height_m;
    // The position sigma follows the geometry at 1.5 m per unit of PDOP: a PDOP of 2 gives 3 m.
    z.pSigma = 1.5 * epoch.dop.pdop;
    z.velocity_e = fix.velocity_enu.x;
    z.velocity_n = fix.velocity_enu.y;
    z.velocity_h = fix.velocity_enu.z;
    z.vSigma = 0.05;
    z.ground_speed = fix.speed_mps;
    z.heading = fix.course_deg;
    return z;
}

Message_h geodetic_position(const Epoch& epoch) {
    const ReceiverFix& fix = epoch.fix;
    Message_h h;
    h.rcv_time = epoch.tow_ms;
    h.lat = fix.position.lat_deg;
    h.lon = east_longitude(fix.position.lon_deg);
    h.alt = fix.position.height_m;
    return h;
}

Message_5 second_frequency(const TrackedSatellite& s, int counter) {
    Message_5 l5;
    l5.sv_num = s.view.kltr_number;
    l5.counter = counter;
    l5.snr = s.view.snr - 3;
    l5.phase = s.measured.l5.phase_cycles;
    // Code ranges are kept in metres and sent as seconds of travel: 21,000 km is about 0.07 s.
    l5.ps_range = s.measured.l5.code_m / kLightSpeed;
    return l5;
}

}  // namespace

Message_v identity_record() {
    Message_v v;
    v.model = 7;
    v.factory_number = 210045;
    v.physical_number = 4207001;
    v.version_major = 3;
    v.version_minor = 2;
    v.version_patch = 1;
    v.version_build = 14;
    return v;
}

Message_r satellite_record(const TrackedSatellite& s, const Epoch& epoch) {
    const SatelliteView& v = s.view;
    const Measurements& m = s.measured;
    Message_r r;
    r.sv_num = v.kltr_number;
    r.lit_num = v.letter;
    // The cap keeps a satellite near the zenith within 255 steps, since 90 degrees would be step
    // 256.
    r.elev = std::min(v.elevation_deg, 255 * kElevationStep);
    // Rounding comes before the wrap so that north has one value: 359.5 degrees rounds to step
    // 256, which fmod turns into 0.
    r.azim = std::fmod(std::round(v.azimuth_deg / kAzimuthStep), 256.0) * kAzimuthStep;
    r.chan_num = s.channel;
    r.snr = v.snr;
    // A made-up residual from 0 to 11 that varies by satellite and repeats for the same epoch
    // index: number 5 at index 3 gives 38 % 12 = 2.
    r.pll_residual = (v.kltr_number * 7 + static_cast<int>(epoch.index)) % 12;
    r.ps_phase_L1 = m.l1.phase_cycles;
    r.ps_delay_L1 = m.l1.code_m / kLightSpeed;
    r.ps_doppler_L1 = m.l1.doppler_hz;
    r.status = s.used ? 1 : 0;
    r.ps_phase_L2 = m.l2.phase_cycles;
    r.ps_delay_L2 = m.l2.code_m / kLightSpeed;
    return r;
}

Message_x solution_record(const Epoch& epoch) {
    Message_x x;
    x.status = epoch.valid ? 2 : 0;
    x.rcv_time = epoch.tow_ms;
    x.x = epoch.ecef.x;
    x.y = epoch.ecef.y;
    x.z = epoch.ecef.z;
    x.R_offset = epoch.clock_bias_m;
    x.x_dot = epoch.ecef_velocity.x;
    x.y_dot = epoch.ecef_velocity.y;
    x.z_dot = epoch.ecef_velocity.z;
    x.R_dot = epoch.clock_drift_mps;
    x.dT_GPS_GLN = epoch.gps_glonass_offset_m;
    // Capped at 255 eighths, 31.875, so poor geometry cannot exceed the largest step.
    x.gdop = std::min(epoch.dop.gdop, 255 / 8.0);
    x.sv_num_gps = epoch.used_gps;
    x.sv_num_gln = epoch.used_glonass;
    x.leap_seconds = kLeapSeconds;
    x.used_groups = used_groups(epoch.constellation_mode);
    x.raim_status = epoch.raim_on ? 0 : 4;  // OK, or Disabled
    x.wn_gps = epoch.gps_week;
    return x;
}

// Frames are returned in sending order. The turn counters live across calls and move only when
// their record is sent, so use one object for the whole run and call it once per epoch.
std::vector<Bytes> KltrOutput::epoch_frames(const Epoch& epoch) {
    std::vector<Bytes> frames;
    for (int number : epoch.risen)
        frames.push_back(satellite_event(number, kSatelliteAcquired).frame());
    for (int number : epoch.lost) frames.push_back(satellite_event(number, kSatelliteLost).frame());
    for (const TrackedSatellite& s : epoch.satellites)
        frames.push_back(satellite_record(s, epoch).frame());
    const bool whole_second = epoch.utc_ms % 1000 == 0;
    // The third band's measurement is of this epoch too: it comes before the solution.
    std::vector<const TrackedSatellite*> gps_used;
    // The pointers refer into `epoch.satellites`, which must not change while the list is in use.
    for (const TrackedSatellite& s : epoch.satellites)
        if (s.used && !is_glonass(s.view.kltr_number)) gps_used.push_back(&s);
    // The emptiness test also protects the modulo below from a zero divisor.
    if (whole_second && !gps_used.empty()) {
        // The turn is reduced by the current count: turn 7 among five satellites picks index 2.
        // When the count changes, the rotation may skip or repeat a satellite.
        const TrackedSatellite& s = *gps_used[_l5_turn++ % gps_used.size()];
        frames.push_back(second_frequency(s, _l5_counter++ % 256).frame());
    }
    frames.push_back(solution_record(epoch).frame());
    frames.push_back(course_record(epoch.fix).frame());
    frames.push_back(geodetic_solution(epoch).frame());

    if (!whole_second) return frames;
    const std::int64_t second = epoch.utc_ms / 1000;
    frames.push_back(geodetic_position(epoch).frame());
    // Takes turns over all tracked satellites, used in the solution or not, so a full round of ten
    // takes 20 s.
    if (second % 2 == 0 && !epoch.satellites.empty()) {
        const SatelliteView& v = epoch.satellites[_ephemeris_turn++ % epoch.satellites.size()].view;
        frames.push_back(is_glonass(v.kltr_number) ? v.glonass_ephemeris->frame()
                                                   : gps_ephemeris(v, epoch).frame());
    }
    // Multiples of ten are even too, so in such a second the ephemeris goes out before these two
    // records.
    if (second % 10 == 0) {
        frames.push_back(gps_utc_parameters(epoch).frame());
        frames.push_back(glonass_time_parameters(epoch).frame());
    }
    return frames;
}

}  // namespace kltrsim
