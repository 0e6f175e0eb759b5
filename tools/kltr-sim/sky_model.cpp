// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/sky_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kltr-sim/gps_orbit.h"
#include "kltr-sim/random_source.h"

namespace kltrsim {
namespace {

// Works out which satellites a receiver sees at one moment and what it would measure from each.
// visible walks the satellite numbers, gets each orbit position through state, which picks the GPS
// or GLONASS model, and corrects it for the signal's flight. One seeded generator feeds both
// constellations and the signal strength biases, so the order of the draws matters.
constexpr double kPi = std::numbers::pi;
// Antipodal slots of a plane share a frequency letter.
const std::vector<int> kGlonassLetters = {1,  -4, 5, 6,  1, -4, 5, 6, -2, -7, 0, -1,
                                          -2, -7, 0, -1, 4, -3, 3, 2, 4,  -3, 3, 2};

// The Earth turns by this much while the signal flies `seconds`: the satellite's place is
// turned back into the frame of the moment of reception.
Vec3 turned(const Vec3& v, double seconds) {
    // For a flight of 0.075 s the angle is about 5.5e-6 rad, which shifts a GPS satellite by up to
    // some 145 m.
    const double a = kGpsEarthRotation * seconds;
    const double c = std::cos(a), s = std::sin(a);
    return {c * v.x + s * v.y, -s * v.x + c * v.y, v.z};
}

double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

}  // namespace

// The header declares _random before the constellations, and members are built in that order, so
// the generator exists when they receive it.
SkyModel::SkyModel(std::uint64_t seed)
    : _random(seed),
      _gps(_random, kFirstGps, kLastGps - kFirstGps + 1),
      _glonass(_random, kFirstGlonass, kGlonassLetters) {
    // Draws for numbers 1 to 56 in order; the braces evaluate left to right, so the bias is drawn
    // before the phase.
    for (int number = kFirstGps; number < kFirstGlonass + kGlonassSlots; ++number)
        _snr.push_back({_random.uniform(-3, 3), _random.uniform(0, 2 * kPi)});
}

// The moment of the position and the moment of the broadcast are separate, so visible can step
// back to the transmission time and still use the ephemeris on air at reception.
SatelliteState SkyModel::state(int number, double t, double broadcast_at) {
    if (is_glonass(number)) return _glonass.state(number, t, broadcast_at);
    return gps_satellite_state(*_gps.ephemeris(number, broadcast_at), t);
}

std::vector<SatelliteView> SkyModel::visible(const Geodetic& receiver, double t,
                                             const Vec3& velocity) {
    const Vec3 here = to_ecef(receiver);
    std::vector<SatelliteView> views;
    for (int number = kFirstGps; number < kFirstGlonass + kGlonassSlots; ++number) {
        // A first cut on the position at reception time saves the iteration for satellites below
        // the mask; the corrected position is tested again further down.
        if (look_angles(receiver, here, state(number, t, t).position).elevation_deg <
            kElevationMaskDeg)
            continue;
        // The time of flight, found by iterating on the range.
        double flight = 0.075;
        SatelliteState sent;
        Vec3 seen;
        // Each pass moves the satellite back by the last flight time and measures the range again.
        // A guess wrong by 0.01 s shifts a satellite closing at 800 m/s by 8 m, so the next flight
        // time is off by only about 27 ns.
        for (int i = 0; i < 4; ++i) {
            sent = state(number, t - flight, t);
            seen = turned(sent.position, flight);
            flight = distance(seen, here) / kLightSpeed;
        }
        const LookAngles look = look_angles(receiver, here, seen);
        if (look.elevation_deg < kElevationMaskDeg) continue;
        // The velocity is turned by the same angle as the position, so both are in the frame of
        // the receiver's own velocity.
        const Vec3 moving = turned(sent.velocity, flight);
        const Vec3 los{(seen.x - here.x) / look.range_m, (seen.y - here.y) / look.range_m,
                       (seen.z - here.z) / look.range_m};
        // The relative velocity projected on the line of sight: positive while the satellite
        // recedes, negative while it approaches.
        const double range_rate = (moving.x - velocity.x) * los.x +
                                  (moving.y - velocity.y) * los.y + (moving.z - velocity.z) * los.z;
        const Snr& snr_model = _snr[static_cast<std::size_t>(number - kFirstGps)];
        // At 30 degrees the gain is 9, giving 39 before the satellite's fixed bias (up to 3 either
        // way) and a wobble of up to 1.5 with a period of about 295 s.
        const double elevation_gain = 18.0 * std::sin(look.elevation_deg * kPi / 180.0);
        const double wobble = 1.5 * std::sin(t / 47.0 + snr_model.wobble_phase);
        const int snr =
            static_cast<int>(std::lround(30.0 + elevation_gain + snr_model.bias + wobble));

        SatelliteView view;
        view.kltr_number = number;
        view.elevation_deg = look.elevation_deg;
        view.azimuth_deg = look.azimuth_deg;
        view.range_m = look.range_m;
        view.range_rate_mps = range_rate;
        view.clock_s = sent.clock_s;
        view.clock_drift = sent.clock_drift;
        view.snr = std::clamp(snr, 20, 55);
        if (is_glonass(number)) {
            view.letter = kGlonassLetters[static_cast<std::size_t>(number - kFirstGlonass)];
            view.glonass_ephemeris = _glonass.ephemeris(number, t);
            view.healthy = _glonass.healthy(number);
        } else {
            view.gps_ephemeris = _gps.ephemeris(number, t);
            view.group_delay_s = view.gps_ephemeris->tgd;
            view.healthy = _gps.healthy(number);
        }
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace kltrsim
