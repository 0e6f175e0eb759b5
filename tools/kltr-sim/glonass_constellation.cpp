// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/glonass_constellation.h"

#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

// Simulates the GLONASS satellites on two levels: a true orbit carried from one half hour to the
// next, and the rounded record broadcast from it, from which positions are computed. ephemeris()
// and state() both go through select_block(), which makes the record of the wanted half hour from
// true_motion() and clears the minute states integrated from the previous one. state() then takes
// the nearest whole minute from minute() and integrates the rest. Each satellite holds one current
// half hour, so queries that alternate between two rebuild it each time.
constexpr double kPi = std::numbers::pi;
constexpr double kRotation = 7.292115e-5;  // rad/s
constexpr double kMu = 398600.4418;        // km^3/s^2
constexpr double kLeapSeconds = 18;
constexpr double kMoscowOffset = 3 * 3600;
constexpr double kBlockSeconds = 1800;
// A half hour reaches 15 minutes either side of tb; the sixteenth lets a query fall slightly
// outside the half hour its record belongs to.
constexpr int kMinutesEachSide = 16;
constexpr int kPlanes = 3;
// 2026-01-01 00:00:00 GPS, where the clocks' offsets hold.
constexpr double kReferenceSeconds = 1451260800.0;

std::int64_t block_of(double glonass_time) {
    return static_cast<std::int64_t>(std::floor(glonass_time / kBlockSeconds));
}

// Block 0 spans 0 to 1800 s and has its tb at 900 s.
double tb_of(std::int64_t block) {
    return static_cast<double>(block) * kBlockSeconds + kBlockSeconds / 2;
}

}  // namespace

double glonass_seconds(double gps_seconds) {
    return gps_seconds - kLeapSeconds + kMoscowOffset;
}

GlonassConstellation::GlonassConstellation(RandomSource& random, int first_number,
                                           const std::vector<int>& letters)
    : _first_number(first_number) {
    const double node0 = random.uniform(0, 2 * kPi);
    for (std::size_t slot = 0; slot < letters.size(); ++slot) {
        // Eight slots to a plane: slot 10 falls in plane 1 as its third satellite, 90 degrees
        // beyond the plane's first.
        const int plane = static_cast<int>(slot) / 8;
        Satellite s;
        s.letter = letters[slot];
        s.radius_km = 25508.2 + random.uniform(-2, 2);
        s.inclination_rad = (64.8 + random.uniform(-0.5, 0.5)) * kPi / 180;
        s.node_rad = node0 + plane * 2 * kPi / kPlanes;
        s.latitude_argument_rad = static_cast<double>(slot % 8) * 2 * kPi / 8 + plane * 0.26;
        s.lunisolar = {random.uniform(-2.5e-9, 2.5e-9), random.uniform(-2.5e-9, 2.5e-9),
                       random.uniform(-2.5e-9, 2.5e-9)};
        s.clock_offset = 2.1e-5 - (first_number + static_cast<int>(slot)) * 1e-7;
        s.clock_rate = random.uniform(-3e-12, 3e-12);
        s.healthy = !random.chance(0.12);
        s.minutes.resize(2 * kMinutesEachSide + 1);
        _satellites.push_back(std::move(s));
    }
}

bool GlonassConstellation::healthy(int number) const {
    return _satellites.at(static_cast<std::size_t>(number - _first_number)).healthy;
}

GlonassConstellation::Satellite& GlonassConstellation::satellite(int number) {
    return _satellites.at(static_cast<std::size_t>(number - _first_number));
}

std::shared_ptr<const orbiscope::Message_e> GlonassConstellation::ephemeris(int number,
                                                                            double gps_seconds) {
    Satellite& s = satellite(number);
    select_block(s, number, block_of(glonass_seconds(gps_seconds)));
    // The record is shared and never altered, so a caller may keep it after a later half hour
    // replaces it here.
    return s.broadcast;
}

SatelliteState GlonassConstellation::state(int number, double gps_seconds, double broadcast_at) {
    Satellite& s = satellite(number);
    const double t = glonass_seconds(gps_seconds);
    const std::int64_t block = block_of(glonass_seconds(broadcast_at));
    select_block(s, number, block);
    const double from_tb = t - tb_of(block);
    // The nearest minute leaves at most 30 s to integrate: 100 s after tb starts from minute 2 and
    // goes back 20 s.
    const int index = static_cast<int>(std::lround(from_tb / 60.0));
    const GlonassMotion motion = integrate_glonass(
        minute(s, index), {s.broadcast->x_dot_dot, s.broadcast->y_dot_dot, s.broadcast->z_dot_dot},
        from_tb - index * 60.0);
    SatelliteState state;
    state.position = {motion.position.x * 1000, motion.position.y * 1000, motion.position.z * 1000};
    state.velocity = {motion.velocity.x * 1000, motion.velocity.y * 1000, motion.velocity.z * 1000};
    // tn carries the opposite sign to the clock offset, as select_block() writes it.
    state.clock_s = -s.broadcast->tn + s.broadcast->gn * from_tb;
    state.clock_drift = s.broadcast->gn;
    return state;
}

void GlonassConstellation::select_block(Satellite& s, int number, std::int64_t block) {
    // The pointer is tested as well because block holds -1, itself a possible block number, before
    // the first record is made.
    if (s.broadcast && s.block == block) return;
    const GlonassMotion truth = true_motion(s, block);
    const double tb = tb_of(block);
    const double since_reference = tb - glonass_seconds(kReferenceSeconds);
    orbiscope::Message_e e;
    e.sv_num = number;
    e.lit = s.letter;
    // Minutes into the Moscow day, from 15 to 1425 in steps of 30.
    e.tb = std::llround(std::fmod(tb, 86400.0) / 60.0);
    e.x = truth.position.x;
    e.y = truth.position.y;
    e.z = truth.position.z;
    e.x_dot = truth.velocity.x;
    e.y_dot = truth.velocity.y;
    e.z_dot = truth.velocity.z;
    e.x_dot_dot = s.lunisolar.x;
    e.y_dot_dot = s.lunisolar.y;
    e.z_dot_dot = s.lunisolar.z;
    e.tn = -(s.clock_offset + s.clock_rate * since_reference);
    e.gn = s.clock_rate;
    s.block = block;
    // What a receiver decodes: every value at the resolution of its field.
    s.broadcast = std::make_shared<const orbiscope::Message_e>(e.payload());
    for (auto& m : s.minutes) m.reset();
    // Starts from the decoded values instead of the truth, so positions agree with what a receiver
    // computes from the same record.
    s.minutes[kMinutesEachSide] =
        GlonassMotion{{s.broadcast->x, s.broadcast->y, s.broadcast->z},
                      {s.broadcast->x_dot, s.broadcast->y_dot, s.broadcast->z_dot}};
    // Only the neighbours of the current half hour are needed again.
    std::erase_if(s.truth,
                  [block](const auto& entry) { return std::abs(entry.first - block) > 2; });
}

GlonassMotion GlonassConstellation::true_motion(Satellite& s, std::int64_t block) {
    if (s.truth.empty()) {
        // The first state asked for: a circular orbit, turned into the Earth-fixed frame.
        const double since_reference = tb_of(block) - glonass_seconds(kReferenceSeconds);
        // Seen from the turning Earth, the node drifts westward at the rotation rate.
        const double node = s.node_rad - kRotation * since_reference;
        const double u =
            s.latitude_argument_rad + std::sqrt(kMu / std::pow(s.radius_km, 3)) * since_reference;
        const double speed = std::sqrt(kMu / s.radius_km);
        const double cu = std::cos(u), su = std::sin(u);
        const double ci = std::cos(s.inclination_rad), si = std::sin(s.inclination_rad);
        const double cn = std::cos(node), sn = std::sin(node);
        const Vec3 r{s.radius_km * (cu * cn - su * ci * sn), s.radius_km * (cu * sn + su * ci * cn),
                     s.radius_km * su * si};
        const Vec3 v_inertial{speed * (-su * cn - cu * ci * sn), speed * (-su * sn + cu * ci * cn),
                              speed * cu * si};
        s.truth[block] = {
            r, {v_inertial.x + kRotation * r.y, v_inertial.y - kRotation * r.x, v_inertial.z}};
    }
    // Takes the first stored half hour at or after the wanted one, or else the last stored. From
    // there the loop moves 1800 s at a time and stores every state it passes: with only 10 stored,
    // 12 is reached through 11.
    auto nearest = s.truth.lower_bound(block);
    if (nearest == s.truth.end()) --nearest;
    while (nearest->first != block) {
        const std::int64_t next = nearest->first + (block > nearest->first ? 1 : -1);
        const GlonassMotion moved =
            integrate_glonass(nearest->second, s.lunisolar,
                              static_cast<double>(next - nearest->first) * kBlockSeconds);
        nearest = s.truth.insert_or_assign(next, moved).first;
    }
    return nearest->second;
}

const GlonassMotion& GlonassConstellation::minute(Satellite& s, int index) {
    const int at = index + kMinutesEachSide;
    if (!s.minutes.at(static_cast<std::size_t>(at))) {
        // The recursion walks towards minute 0, which select_block() must have filled, or it would
        // not end. Minute 3 asks for 2, 1 and 0, and each result is kept for later queries.
        const int toward_tb = index > 0 ? index - 1 : index + 1;
        const GlonassMotion& from = minute(s, toward_tb);
        s.minutes[static_cast<std::size_t>(at)] = integrate_glonass(
            from, {s.broadcast->x_dot_dot, s.broadcast->y_dot_dot, s.broadcast->z_dot_dot},
            (index - toward_tb) * 60.0);
    }
    return *s.minutes[static_cast<std::size_t>(at)];
}

}  // namespace kltrsim
