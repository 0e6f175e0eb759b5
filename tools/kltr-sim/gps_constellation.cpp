// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/gps_constellation.h"

#include <cmath>

#include "kltr-sim/gps_orbit.h"

namespace kltrsim {
namespace {

// 2026-01-01 00:00:00 GPS, where the mean elements hold.
constexpr double kReferenceSeconds = 1451260800.0;
constexpr int kPlanes = 6;
constexpr int kBlockSeconds = 7200;
// 84 blocks of 7200 s fill the 604800 s week, so no block crosses a week boundary.
constexpr int kBlocksPerWeek = 84;

// A value as the record's field of that resolution carries it.
double quantized(double value, double resolution) {
    // Takes the nearest multiple of the resolution: 0.3 at 0.25 becomes 0.25.
    return std::nearbyint(value / resolution) * resolution;
}

// Semicircles into [-1, 1).
double wrapped(double semicircles) {
    // 1.25 becomes -0.75, and 1 itself becomes -1.
    return semicircles - 2.0 * std::floor((semicircles + 1.0) / 2.0);
}

}  // namespace

GpsConstellation::GpsConstellation(RandomSource& random, int first_prn, int count)
    : _first_prn(first_prn) {
    const double node0 = random.uniform(-1, 1);
    for (int index = 0; index < count; ++index) {
        // Satellites are dealt round the planes in turn: index 7 is the second one in plane 1.
        const int plane = index % kPlanes;
        const int in_plane = index / kPlanes;
        Orbit o;
        // Rounded already here because broadcast() derives the mean motion from it, and a receiver
        // derives its own from the decoded field.
        o.root_a = quantized(std::sqrt(26559700.0 + random.uniform(-3000, 3000)), 0x1p-19);
        o.eccentricity = quantized(0.002 + 0.0003 * index + random.uniform(0, 0.001), 0x1p-33);
        o.inclination = (55.0 + random.uniform(-1, 1)) / 180.0;
        o.node = node0 + plane / 3.0;  // six planes 60 degrees apart
        o.perigee = quantized(random.uniform(-1, 1), 0x1p-31);
        // Spread in the plane as the slots of the real constellation are.
        const double latitude_argument =
            in_plane / 3.0 + plane * 0.11 + random.uniform(-0.06, 0.06);
        // Perigee is taken off so that the two add up to the chosen place along the near-circular
        // orbit, whatever the random perigee.
        o.mean_anomaly = latitude_argument - o.perigee;
        o.mean_motion_correction = quantized(random.uniform(1.0e-9, 1.6e-9), 0x1p-43);
        o.node_rate = quantized(-2.6e-9 + random.uniform(-1e-10, 1e-10), 0x1p-43);
        o.inclination_rate = quantized(random.uniform(-2e-11, 2e-11), 0x1p-43);
        o.cuc = random.uniform(-3e-6, 3e-6);
        o.cus = random.uniform(2e-6, 9e-6);
        o.crc = random.uniform(150, 300);
        o.crs = random.uniform(-60, 60);
        o.cic = random.uniform(-1.5e-7, 1.5e-7);
        o.cis = random.uniform(-1.5e-7, 1.5e-7);
        // Falls with the PRN and crosses zero: 1.2e-5 s at PRN 10, -1.4e-5 s at PRN 30.
        o.clock_offset = 2.5e-5 - (first_prn + index) * 1.3e-6;
        o.clock_rate = random.uniform(-6e-12, 6e-12);
        o.group_delay = -1.1e-8 + random.uniform(-3e-9, 3e-9);
        o.healthy = !random.chance(0.12);
        _orbits.push_back(o);
    }
}

bool GpsConstellation::healthy(int prn) const {
    // at() throws for a PRN outside the constellation.
    return _orbits.at(static_cast<std::size_t>(prn - _first_prn)).healthy;
}

std::shared_ptr<const orbiscope::Message_i> GpsConstellation::ephemeris(int prn,
                                                                        double gps_seconds) {
    const auto week = static_cast<std::int64_t>(std::floor(gps_seconds / kSecondsPerWeek));
    const int block = static_cast<int>(
        std::floor((gps_seconds - static_cast<double>(week) * kSecondsPerWeek) / kBlockSeconds));
    const std::int64_t key = week * kBlocksPerWeek + block;
    auto& slot = _current[prn];
    // A record is made once and shared until a query falls in a different block, earlier or later.
    // The empty pointer marks a satellite not asked for yet.
    if (!slot.second || slot.first != key) slot = {key, broadcast(prn, week, block)};
    return slot.second;
}

std::shared_ptr<const orbiscope::Message_i> GpsConstellation::broadcast(int prn, std::int64_t week,
                                                                        int block) {
    const Orbit& o = _orbits.at(static_cast<std::size_t>(prn - _first_prn));
    // The middle of the block, so it runs from 3600 s to 601200 s and stays inside the week.
    const std::int64_t toe = std::int64_t{block} * kBlockSeconds + kBlockSeconds / 2;
    const double week_start = static_cast<double>(week) * kSecondsPerWeek;
    // Seconds from the reference to toe, by which the drifting elements are carried forward. In
    // week 2399, block 48, toe is 349200 s and the result 3600 s.
    const double since_reference = week_start + static_cast<double>(toe) - kReferenceSeconds;
    const double a = o.root_a * o.root_a;
    // Semicircles per second, the unit of the correction added to it.
    const double mean_motion = std::sqrt(kGpsMu / (a * a * a)) / kGpsPi + o.mean_motion_correction;

    orbiscope::Message_i i;
    i.sv_num = prn;
    i.wn = week;
    i.prec_health = 0;
    i.tgd = o.group_delay;
    // Changes with every block, which tells one record from the next: week 2399, block 48 gives
    // 92. The number repeats after 256 blocks.
    i.iode = i.iodc = (week * kBlocksPerWeek + block) % 256;
    i.toc = i.toe = toe;
    i.af0 = o.clock_offset + o.clock_rate * since_reference;
    i.af1 = o.clock_rate;
    i.cuc = o.cuc;
    i.cus = o.cus;
    i.crc = o.crc;
    i.crs = o.crs;
    i.cic = o.cic;
    i.cis = o.cis;
    i.deltan = o.mean_motion_correction;
    // Advanced to toe, so that consecutive records describe one continuous orbit, rounding aside.
    i.m0 = wrapped(o.mean_anomaly + mean_motion * since_reference);
    i.e = o.eccentricity;
    i.roota = o.root_a;
    // The node is counted from Greenwich at the start of the week (IS-GPS-200's Omega_0).
    i.omega0 = wrapped(o.node + o.node_rate * since_reference -
                       kGpsEarthRotation / kGpsPi * (week_start - kReferenceSeconds));
    i.i0 = o.inclination + o.inclination_rate * since_reference;
    i.omega = o.perigee;
    i.omegadot = o.node_rate;
    i.idot = o.inclination_rate;
    // What a receiver decodes: every value at the resolution of its field.
    return std::make_shared<const orbiscope::Message_i>(i.payload());
}

}  // namespace kltrsim
