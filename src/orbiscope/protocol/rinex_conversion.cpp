// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/rinex_conversion.h"

#include "orbiscope/protocol/calendar_time.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

namespace orbiscope {
namespace {

using rinex::Source;

constexpr double LIGHT_SPEED = 299792458.0;  // m/s
constexpr std::int64_t LAST_GPS = 32;
constexpr std::int64_t FIRST_GLONASS = 33;
constexpr std::int64_t LAST_GLONASS = 57;
constexpr std::int64_t SOLUTION_VALID = 2;

// A field the receiver left at zero carries no measurement.
void set_if_measured(rinex::SatelliteObservation& s, Source field, double value) {
    if (value != 0.0) s[field] = value;
}

// The signal strengths are left out on purpose of this list: a satellite with nothing but an SNR
// does not get into the epoch.
bool has_measurement(const rinex::SatelliteObservation& s) {
    for (const Source f : {Source::L1Delay, Source::L1Phase, Source::L1Doppler, Source::L2Delay,
                           Source::L2Phase, Source::L5Range, Source::L5Phase})
        if (s[f]) return true;
    return false;
}

}  // namespace

std::string RinexConversion::open(const std::string& prefix, const std::string& marker) {
    _obs_header = {};
    _obs_header.marker = marker;
    _nav_header = {};
    if (std::string error = _obs.open(prefix + ".obs"); !error.empty()) return error;
    return _nav.open(prefix + ".nav");
}

// Finds or creates the satellite's entry in the open epoch, so that the "r" and "5" records of one
// GPS satellite fill the same observation in either order. GLONASS slot 1 gets key 33, the
// receiver's own number, so the map runs through GPS first and then GLONASS, the order
// ObservationEpoch promises.
rinex::SatelliteObservation& RinexConversion::pending(char system, int number) {
    const int key = system == 'G' ? number : number + static_cast<int>(LAST_GPS);
    auto [at, fresh] = _epoch.try_emplace(key);
    if (fresh) {
        at->second.system = system;
        at->second.number = number;
    }
    return at->second;
}

void RinexConversion::take(const Message_r& r) {
    if (!r.vflg || r.sv_num < 1 || r.sv_num > LAST_GLONASS) return;
    const bool glonass = r.sv_num >= FIRST_GLONASS;
    // Receiver number 33 becomes slot 1 and 57 becomes slot 25; GPS numbers are used as they are.
    const int number = static_cast<int>(glonass ? r.sv_num - FIRST_GLONASS + 1 : r.sv_num);
    // The letter is noted even if the measurements below are all zero, because the header needs it
    // for the whole file.
    if (glonass) _obs_header.glonass_letters[number] = static_cast<int>(r.lit_num);
    rinex::SatelliteObservation& s = pending(glonass ? 'R' : 'G', number);
    // Seconds become metres: a delay of 0.07 s gives about 20985472 m.
    set_if_measured(s, Source::L1Delay, r.ps_delay_L1 * LIGHT_SPEED);
    set_if_measured(s, Source::L1Phase, r.ps_phase_L1);
    set_if_measured(s, Source::L1Doppler, r.ps_doppler_L1);
    set_if_measured(s, Source::L1Snr, static_cast<double>(r.snr));
    set_if_measured(s, Source::L2Delay, r.ps_delay_L2 * LIGHT_SPEED);
    set_if_measured(s, Source::L2Phase, r.ps_phase_L2);
}

void RinexConversion::take(const Message_5& l5) {
    // The third band is GPS's L5; the record is not read for GLONASS satellites.
    if (!l5.vflg || l5.sv_num < 1 || l5.sv_num > LAST_GPS) return;
    rinex::SatelliteObservation& s = pending('G', static_cast<int>(l5.sv_num));
    set_if_measured(s, Source::L5Range, l5.ps_range * LIGHT_SPEED);
    set_if_measured(s, Source::L5Phase, l5.phase);
    set_if_measured(s, Source::L5Snr, static_cast<double>(l5.snr));
}

// Ends the epoch that the records since the last solution have built up, and dates it with this
// solution. The same solution also supplies the UTC that GLONASS ephemerides need and any header
// values still open.
std::string RinexConversion::close_epoch(const Message_x& x) {
    std::map<int, rinex::SatelliteObservation> taken;
    // The swap empties _epoch before any return, so measurements of a dropped solution cannot slip
    // into the next epoch.
    taken.swap(_epoch);
    // A solution whose checksum failed cannot time-tag the epoch: its measurements go.
    if (!x.vflg || x.wn_gps == 0) return {};
    const std::int64_t gps_us = gps_microseconds(x.wn_gps, x.rcv_time);
    _last_utc_us = gps_us - x.leap_seconds * MICROSECONDS_PER_SECOND;
    // The first usable solution fixes the file's date and the week near which the 8-bit weeks are
    // resolved; later ones leave both alone.
    if (!_started) {
        _started = true;
        _nav_header.written_gps_us = gps_us;
        _nav_header.gps_week = x.wn_gps;
    }
    // Only a stopgap until a "u" record comes: a value already set is kept here, while feed() lets
    // "u" overwrite it.
    if (!_obs_header.leap_seconds && x.leap_seconds > 0)
        _obs_header.leap_seconds = static_cast<int>(x.leap_seconds);
    if (!_obs_header.approximate_position && x.status == SOLUTION_VALID)
        _obs_header.approximate_position = Ecef{x.x, x.y, x.z};
    // From now on a UTC time is known, so the ephemerides that had to wait can be dated. They are
    // cleared once written and feed() no longer adds to them.
    for (const auto& [slot, e] : _undated)
        if (std::string error = _nav.add(e, *_last_utc_us); !error.empty()) return error;
    _undated.clear();

    rinex::ObservationEpoch epoch;
    epoch.gps_us = gps_us;
    std::set<int> now;
    for (auto& [key, s] : taken) {
        if (!has_measurement(s)) continue;
        // In the first epoch _previous is empty, so each satellite starts with lock_lost set.
        s.lock_lost = !_previous.count(key);
        now.insert(key);
        epoch.satellites.push_back(s);
    }
    // Replaced even when no satellite has a measurement: after such a gap, all satellites of the
    // next epoch count as newly locked.
    _previous = std::move(now);
    if (epoch.satellites.empty()) return {};
    return _obs.add(epoch);
}

// Sorts the records by type. Measurements only collect in _epoch until an "x" record closes it,
// ephemerides go to the navigation file, and the rest updates the headers. Messages that are not
// records are ignored, and only a failed write gives an error text.
std::string RinexConversion::feed(const Message& message) {
    const KLTRRecord* record = message.as_record();
    if (!record) return {};
    if (const auto* r = record->as<Message_r>()) {
        take(*r);
    } else if (const auto* l5 = record->as<Message_5>()) {
        take(*l5);
    } else if (const auto* x = record->as<Message_x>()) {
        return close_epoch(*x);
    } else if (const auto* i = record->as<Message_i>()) {
        if (i->vflg && i->sv_num >= 1 && i->sv_num <= LAST_GPS) return _nav.add(*i);
    } else if (const auto* e = record->as<Message_e>()) {
        if (!e->vflg || e->sv_num < FIRST_GLONASS || e->sv_num > LAST_GLONASS) return {};
        _obs_header.glonass_letters[static_cast<int>(e->sv_num - FIRST_GLONASS + 1)] =
            static_cast<int>(e->lit);
        // Without a solution there is no date for tb. Only the newest ephemeris of each satellite
        // is held, so a later one replaces the one waiting.
        if (!_last_utc_us) {
            _undated.insert_or_assign(static_cast<int>(e->sv_num), *e);
            return {};
        }
        return _nav.add(*e, *_last_utc_us);
    } else if (const auto* u = record->as<Message_u>()) {
        if (u->vflg) {
            _nav_header.gps_utc = *u;
            _obs_header.leap_seconds = static_cast<int>(u->dtLs);
        }
    } else if (const auto* n = record->as<Message_n>()) {
        if (n->vflg) _nav_header.glonass_time = *n;
    } else if (const auto* v = record->as<Message_v>()) {
        if (v->vflg) {
            _obs_header.receiver_number = std::to_string(v->factory_number);
            _obs_header.receiver_type = v->receiver_model();
            _obs_header.receiver_version = v->firmware_version();
        }
    }
    return {};
}

// Both files are finished even if the first fails; the observation file's error then takes
// precedence.
std::string RinexConversion::finish() {
    std::string error = _obs.finish(_obs_header);
    const std::string nav_error = _nav.finish(_nav_header);
    return error.empty() ? nav_error : error;
}

}  // namespace orbiscope
