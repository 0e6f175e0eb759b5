// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/kltr_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

constexpr double kLight = 299792458.0;
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kElevationStep = 90.0 / 256;
constexpr double kAzimuthStep = 360.0 / 256;
constexpr double kPhaseWrap = 68719476736.0;  // 2^36 cycles: the 48-bit phase field's range
constexpr int kUtcToMoscowSeconds = 3 * 3600;
constexpr std::int64_t kDaysFrom1970To1996 = 9496;

double l1_wavelength(const SatelliteView& v) {
    return kLight / (is_glonass(v.kltr_number) ? 1602e6 + v.letter * 0.5625e6 : 1575.42e6);
}

double l2_wavelength(const SatelliteView& v) {
    return kLight / (is_glonass(v.kltr_number) ? 1246e6 + v.letter * 0.4375e6 : 1227.60e6);
}

// The constellation coding of the solution record: 2 both, 4 GLONASS only, 0 GPS only.
int used_groups(int mode) {
    if (mode == orbiscope::MODE_GLONASS_ONLY) return 4;
    if (mode == orbiscope::MODE_GPS_ONLY) return 0;
    return 2;
}

double east_longitude(double lon) {
    return lon < 0 ? lon + 360.0 : lon;
}

Message_e glonass_ephemeris(const SatelliteView& v, const Epoch& epoch) {
    const std::int64_t moscow_minutes = (epoch.utc_ms / 1000 + kUtcToMoscowSeconds) / 60 % 1440;
    const Vec3& p = v.position_ecef;
    const Vec3& velocity = v.velocity_ecef;
    Message_e e;
    e.sv_num = v.kltr_number;
    e.lit = v.letter;
    e.tb = moscow_minutes / 30 * 30 + 15;  // the middle of the half-hour interval
    e.x = p.x / 1000;
    e.y = p.y / 1000;
    e.z = p.z / 1000;
    e.x_dot = velocity.x / 1000;
    e.y_dot = velocity.y / 1000;
    e.z_dot = velocity.z / 1000;
    // The lunisolar accelerations stay 0: a circular orbit has none to report.
    e.tn = -2.1e-5 + v.kltr_number * 1e-7;
    e.gn = 1.8e-12;
    return e;
}

Message_i gps_ephemeris(const SatelliteView& v, const Epoch& epoch) {
    const std::int64_t tow = epoch.tow_ms / 1000;
    const double n = v.kltr_number;
    Message_i i;
    i.sv_num = v.kltr_number;
    i.tow = tow;
    i.wn = epoch.gps_week;
    i.tgd = -1.1e-8;
    i.iodc = i.iode = tow / 7200 % 256;
    i.toc = i.toe = tow / 7200 * 7200;
    i.af0 = 2.5e-5 - n * 1.3e-6;
    i.af1 = -4.5e-12;
    i.cuc = 1.2e-6;
    i.cus = 8.1e-6;
    i.crc = 215.0;
    i.crs = 18.5;
    i.cic = 7.4e-8;
    i.cis = -5.2e-8;
    i.deltan = 1.4e-9;
    i.m0 = std::fmod(n * 0.37, 2.0) - 1.0;
    i.e = 0.002 + n * 0.0003;
    i.roota = 5153.6;
    i.omega0 = std::fmod(n * 0.61, 2.0) - 1.0;
    i.i0 = 0.3056;
    i.omega = std::fmod(n * 0.29, 2.0) - 1.0;
    i.omegadot = -2.6e-9;
    i.idot = 1.1e-10;
    return i;
}

Message_u gps_utc_parameters(const Epoch& epoch) {
    Message_u u;
    u.status = 1;
    u.a0 = 1.86e-9;
    u.a1 = 8.9e-15;
    u.dtLs = kLeapSeconds;
    u.tot = epoch.tow_ms / 1000 / 4096 * 4096;
    u.wnt = epoch.gps_week % 256;
    u.wnLsf = 137;
    u.dn = 7;
    u.dtLsf = kLeapSeconds;
    return u;
}

Message_n glonass_time_parameters(const Epoch& epoch) {
    const std::int64_t days =
        (epoch.utc_ms / 1000 + kUtcToMoscowSeconds) / 86400 - kDaysFrom1970To1996;
    Message_n n;
    n.status = 1;
    n.tau_c = -1.2e-8;
    n.tau_gps = 3.5e-9;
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
    w.vel_n = fix.velocity_enu.y;
    w.vel_e = fix.velocity_enu.x;
    w.vel_u = fix.velocity_enu.z;
    return w;
}

Message_z geodetic_solution(const Epoch& epoch) {
    const ReceiverFix& fix = epoch.fix;
    Message_z z;
    z.status_solution = epoch.valid ? 2 : 0;
    z.rcv_time = epoch.tow_ms;
    z.gps_wn = epoch.gps_week;
    z.latitude = fix.position.lat_deg;
    z.longitude = east_longitude(fix.position.lon_deg);
    z.altitude = fix.position.height_m;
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

Message_5 second_frequency(const SatelliteView& v, const Epoch& epoch, int counter) {
    const double range = v.range_m + epoch.clock_bias_m;
    Message_5 l5;
    l5.sv_num = v.kltr_number;
    l5.counter = counter;
    l5.snr = v.snr - 3;
    l5.phase = range / (kLight / 1176.45e6);
    l5.ps_range = range / kLight;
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
    const double range = v.range_m + epoch.clock_bias_m;
    // The ionosphere delays L2 more than L1, most near the horizon.
    const double l2_extra = 3.0 / std::max(std::sin(v.elevation_deg * kDeg), 0.1);
    Message_r r;
    r.sv_num = v.kltr_number;
    r.lit_num = v.letter;
    r.elev = std::min(v.elevation_deg, 255 * kElevationStep);
    r.azim = std::fmod(std::round(v.azimuth_deg / kAzimuthStep), 256.0) * kAzimuthStep;
    r.chan_num = s.channel;
    r.snr = v.snr;
    r.pll_residual = (v.kltr_number * 7 + static_cast<int>(epoch.index)) % 12;
    r.ps_phase_L1 = std::fmod(range / l1_wavelength(v), kPhaseWrap);
    r.ps_delay_L1 = range / kLight;
    r.ps_doppler_L1 = -(v.range_rate_mps + epoch.clock_drift_mps) / l1_wavelength(v);
    r.status = s.used ? 1 : 0;
    r.ps_phase_L2 = std::fmod((range + l2_extra) / l2_wavelength(v), kPhaseWrap);
    r.ps_delay_L2 = (range + l2_extra) / kLight;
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
    x.gdop = std::min(epoch.dop.gdop, 255 / 8.0);
    x.sv_num_gps = epoch.used_gps;
    x.sv_num_gln = epoch.used_glonass;
    x.leap_seconds = kLeapSeconds;
    x.used_groups = used_groups(epoch.constellation_mode);
    x.raim_status = epoch.raim_on ? 0 : 4;  // OK, or Disabled
    x.wn_gps = epoch.gps_week;
    return x;
}

std::vector<Bytes> KltrOutput::epoch_frames(const Epoch& epoch) {
    std::vector<Bytes> frames;
    for (int number : epoch.risen)
        frames.push_back(satellite_event(number, kSatelliteAcquired).frame());
    for (int number : epoch.lost) frames.push_back(satellite_event(number, kSatelliteLost).frame());
    for (const TrackedSatellite& s : epoch.satellites)
        frames.push_back(satellite_record(s, epoch).frame());
    frames.push_back(solution_record(epoch).frame());
    frames.push_back(course_record(epoch.fix).frame());
    frames.push_back(geodetic_solution(epoch).frame());

    if (epoch.utc_ms % 1000 != 0) return frames;
    const std::int64_t second = epoch.utc_ms / 1000;
    frames.push_back(geodetic_position(epoch).frame());
    std::vector<const TrackedSatellite*> gps_used;
    for (const TrackedSatellite& s : epoch.satellites)
        if (s.used && !is_glonass(s.view.kltr_number)) gps_used.push_back(&s);
    if (!gps_used.empty()) {
        const SatelliteView& v = gps_used[l5_turn_++ % gps_used.size()]->view;
        frames.push_back(second_frequency(v, epoch, l5_counter_++ % 256).frame());
    }
    if (second % 2 == 0 && !epoch.satellites.empty()) {
        const SatelliteView& v = epoch.satellites[ephemeris_turn_++ % epoch.satellites.size()].view;
        frames.push_back(is_glonass(v.kltr_number) ? glonass_ephemeris(v, epoch).frame()
                                                   : gps_ephemeris(v, epoch).frame());
    }
    if (second % 10 == 0) {
        frames.push_back(gps_utc_parameters(epoch).frame());
        frames.push_back(glonass_time_parameters(epoch).frame());
    }
    return frames;
}

}  // namespace kltrsim
