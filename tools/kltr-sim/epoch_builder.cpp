// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/epoch_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

// Turns receiver settings and the passing of time into complete epochs. next() settles the GPS
// time, receiver state and clock first, then asks the sky for visible satellites, picks those that
// get a channel, marks those that count for the solution, and finally measures them and works out
// the dilution of precision. The time of the next epoch, the channel of each tracked satellite and
// the set of tracked numbers carry over between calls, so risen, lost and the channel numbers
// depend on the preceding call.
constexpr double kClockDrift = 0.42;        // m/s, a slowly running receiver oscillator
constexpr double kClockWrap = 299792.458;   // the receiver steers its clock by 1 ms
constexpr double kGpsGlonassOffset = 11.7;  // m

}  // namespace

EpochBuilder::EpochBuilder(std::int64_t start_utc_ms, const Geodetic& position, Motion motion,
                           std::uint64_t seed, bool ionosphere)
    : _sky(seed),
      _motion(position, motion, seed),
      _measurements(seed, ionosphere),
      _utc_ms(start_utc_ms) {}

Epoch EpochBuilder::next(const ReceiverSettings& settings) {
    // Whole milliseconds, rounded down: 10 Hz steps by 100 ms, 3 Hz by 333 ms. The rate must not
    // be zero.
    const std::int64_t interval_ms = 1000 / settings.rate_hz;
    Epoch epoch;
    epoch.index = _index++;
    epoch.utc_ms = _utc_ms;
    _utc_ms += interval_ms;
    // GPS time runs ahead of UTC by the leap seconds. 2026-01-01 00:00:00 UTC becomes
    // 1451260818000 ms, which is week 2399 and 345618000 ms into it.
    const std::int64_t gps_ms = epoch.utc_ms - kGpsEpochUnixSeconds * 1000 + kLeapSeconds * 1000;
    epoch.gps_week = static_cast<int>(gps_ms / kMillisecondsPerWeek);
    epoch.tow_ms = gps_ms % kMillisecondsPerWeek;
    epoch.fix = _motion.advance(interval_ms / 1000.0);
    epoch.ecef = to_ecef(epoch.fix.position);
    epoch.ecef_velocity = enu_to_ecef(epoch.fix.position, epoch.fix.velocity_enu);
    const double gps_seconds = gps_ms / 1000.0;
    // The bias grows by 0.42 m each second and falls back to zero at 299792.458 m, about every 8.3
    // days, so it stays below 1 ms of light travel.
    epoch.clock_bias_m = std::fmod(kClockDrift * gps_seconds, kClockWrap);
    epoch.clock_drift_mps = kClockDrift;
    epoch.gps_glonass_offset_m = kGpsGlonassOffset;
    epoch.constellation_mode = settings.constellation_mode;
    epoch.raim_on = settings.raim_on;

    // The epoch is tagged with the receiver's clock; the signals arrive at the true time.
    const double true_seconds = gps_seconds - epoch.clock_bias_m / kLightSpeed;
    std::vector<SatelliteView> views =
        _sky.visible(epoch.fix.true_position, true_seconds,
                     enu_to_ecef(epoch.fix.true_position, epoch.fix.true_velocity_enu));
    // The strongest-placed satellites of each constellation get the channels.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        return a.elevation_deg > b.elevation_deg;
    });
    std::array<int, 2> taken{};
    for (const SatelliteView& view : views) {
        if (!constellation_in_use(settings.constellation_mode, view.kltr_number)) continue;
        int& count = taken[is_glonass(view.kltr_number) ? 1 : 0];
        // Views come highest first, so a full constellation drops its lowest satellites. Unhealthy
        // or weak ones take a channel too, since their use is decided only after this.
        if (count == kChannelsPerConstellation) continue;
        ++count;
        const bool used =
            view.healthy && view.elevation_deg >= kUseElevationDeg && view.snr >= kUseSnr;
        epoch.satellites.push_back({view, 0, used, {}});
    }
    std::sort(epoch.satellites.begin(), epoch.satellites.end(),
              [](const auto& a, const auto& b) { return a.view.kltr_number < b.view.kltr_number; });
    assign_channels(epoch.satellites);

    std::set<int> now;
    std::vector<Vec3> lines;
    for (const TrackedSatellite& satellite : epoch.satellites) {
        now.insert(satellite.view.kltr_number);
        if (!satellite.used) continue;
        (is_glonass(satellite.view.kltr_number) ? epoch.used_glonass : epoch.used_gps) += 1;
        const double el = satellite.view.elevation_deg * std::numbers::pi / 180.0;
        const double az = satellite.view.azimuth_deg * std::numbers::pi / 180.0;
        // Azimuth runs clockwise from north, so east takes the sine: elevation 30 and azimuth 90
        // give (0.866, 0, 0.5).
        lines.push_back({std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el)});
    }
    for (int number : now)
        if (!_tracked.count(number)) epoch.risen.push_back(number);
    for (int number : _tracked)
        if (!now.count(number)) {
            epoch.lost.push_back(number);
            _measurements.forget(number);
        }
    // Comes after the fix, the clock and the lost satellites are settled; dop and valid still hold
    // their defaults in the epoch passed here.
    for (TrackedSatellite& satellite : epoch.satellites)
        satellite.measured = _measurements.measure(satellite.view, epoch);
    _tracked = std::move(now);
    epoch.dop = dilution_of_precision(lines);
    epoch.valid = lines.size() >= 4;
    return epoch;
}

void EpochBuilder::assign_channels(std::vector<TrackedSatellite>& satellites) {
    std::map<int, int> kept;
    std::set<int> busy;
    for (const TrackedSatellite& s : satellites) {
        const auto found = _channels.find(s.view.kltr_number);
        if (found != _channels.end()) {
            kept.insert(*found);
            busy.insert(found->second);
        }
    }
    // All kept channels are marked busy before a newcomer picks the lowest free one. With channels
    // 1, 2 and 3 taken and the holder of 2 lost, a newcomer gets 2.
    for (TrackedSatellite& s : satellites) {
        auto found = kept.find(s.view.kltr_number);
        if (found == kept.end()) {
            int channel = 1;
            while (busy.count(channel)) ++channel;
            busy.insert(channel);
            found = kept.emplace(s.view.kltr_number, channel).first;
        }
        s.channel = found->second;
    }
    _channels = std::move(kept);
}

Dop dilution_of_precision(const std::vector<Vec3>& lines) {
    if (lines.size() < 4) return {};
    // Normal matrix of the rows (-e, -n, -u, 1), inverted by Gauss-Jordan elimination.
    double m[4][8] = {};
    for (const Vec3& l : lines) {
        const double row[4] = {-l.x, -l.y, -l.z, 1.0};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
    }
    for (int i = 0; i < 4; ++i) m[i][4 + i] = 1.0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        if (std::abs(m[pivot][col]) < 1e-12) return {};  // degenerate geometry
        std::swap(m[col], m[pivot]);
        const double p = m[col][col];
        for (double& v : m[col]) v /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = m[r][col];
            for (int c = 0; c < 8; ++c) m[r][c] -= f * m[col][c];
        }
    }
    // The diagonal of the inverse holds the variance factors of east, north, up and clock. One
    // satellite at the zenith and three on the horizon 120 degrees apart give 2/3, 2/3, 4/3 and
    // 1/3, so gdop is 1.73, pdop 1.63, hdop and vdop 1.15.
    const double qe = m[0][4], qn = m[1][5], qu = m[2][6], qt = m[3][7];
    return {std::sqrt(qe + qn + qu + qt), std::sqrt(qe + qn + qu), std::sqrt(qe + qn),
            std::sqrt(qu)};
}

}  // namespace kltrsim
