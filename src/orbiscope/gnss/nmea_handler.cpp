// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/nmea_handler.h"

#include "orbiscope/gnss/fix_lookup.h"
#include "orbiscope/gnss/units.h"

namespace orbiscope {

namespace {

// NMEA numbers GLONASS satellites from 65.
constexpr int NMEA_GLONASS_OFFSET = 64;
constexpr int GSA_SATELLITE_FIELDS = 12;
constexpr int GSV_SATELLITE_BLOCKS = 4;

std::optional<double> number(const NMEAMessage& msg, std::string_view name) {
    return nmea::as_number(msg.get(name));
}

std::optional<int> whole(const NMEAMessage& msg, std::string_view name) {
    const auto value = nmea::as_integer(msg.get(name));
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

std::string text(const NMEAMessage& msg, std::string_view name) {
    return nmea::as_text(msg.get(name));
}

// The numbered field names of the satellite lists, "svid1" ... "svid12": built once, as every
// GSA and GSV sentence looks them up.
template <int N>
struct IndexedNames {
    explicit IndexedNames(std::string_view name) {
        for (int i = 0; i < N; ++i) names[i] = std::string(name) + std::to_string(i + 1);
    }
    std::string_view operator[](int index) const { return names[index - 1]; }
    std::string names[N];
};

// Satellite system by talker. The reader passes only the talkers GN, GL and GP, and the
// receiver names its GPS satellites under GP or GN.
int system_of_talker(const std::string& talker) {
    return talker == "GL" ? SYSTEM_GLONASS : SYSTEM_GPS;
}

// GNS carries one mode letter per constellation; the best one found stands for the fix.
std::string gns_mode(const std::string& modes) {
    for (const char mode : {'R', 'F', 'D', 'E', 'A'})
        if (modes.find(mode) != std::string::npos) return std::string(1, mode);
    return "N";
}

}  // namespace

const NMEAHandler::Route NMEAHandler::ROUTES[] = {
    {"RMC", &NMEAHandler::on_rmc}, {"GGA", &NMEAHandler::on_gga}, {"GLL", &NMEAHandler::on_gll},
    {"GNS", &NMEAHandler::on_gns}, {"GSA", &NMEAHandler::on_gsa}, {"GSV", &NMEAHandler::on_gsv},
    {"VTG", &NMEAHandler::on_vtg}, {"ZDA", &NMEAHandler::on_zda},
};

NMEAHandler::NMEAHandler(GNSSStatus& status, const HandlerSettings& settings,
                         StatusNotifications& notifications, WallClock clock)
    : _status(status),
      _settings(settings),
      _notifications(notifications),
      _clock(std::move(clock)) {}

void NMEAHandler::apply(const std::optional<Bytes>& raw_data, const NMEAMessage& parsed_data) {
    // NMEA output carries neither, whatever the receiver's own records said before.
    _status.used_groups = "N/A";
    _status.raim_status = "N/A";
    if (!raw_data) return;

    for (const Route& route : ROUTES) {
        if (route.type != parsed_data.sentence_type()) continue;
        (this->*route.apply)(parsed_data);
        return;
    }
}

void NMEAHandler::on_zda(const NMEAMessage& msg) {
    _status.utc = nmea::as_time(msg.get("time"));
}

void NMEAHandler::on_rmc(const NMEAMessage& msg) {
    _status.utc = nmea::as_time(msg.get("time"));
    _status.lat = number(msg, "lat");
    _status.lon = number(msg, "lon");
    // NMEA 2.0 receivers send no mode indicator: the fix stays as it was.
    if (msg.has("posMode")) _status.fix = fix2desc("RMC", text(msg, "posMode"));
    if (const auto knots = number(msg, "spd")) _status.speed = units::knots2ms(*knots);
    if (const auto course = number(msg, "cog")) _status.course = course;
}

void NMEAHandler::on_gga(const NMEAMessage& msg) {
    _status.utc = nmea::as_time(msg.get("time"));
    _status.sip = whole(msg, "numSV");
    _status.lat = number(msg, "lat");
    _status.lon = number(msg, "lon");
    _status.alt = number(msg, "alt");
    _status.hdop = number(msg, "HDOP");
    _status.fix = fix2desc("GGA", text(msg, "quality"));
    set_differential(msg);
}

void NMEAHandler::on_gll(const NMEAMessage& msg) {
    _status.utc = nmea::as_time(msg.get("time"));
    _status.lat = number(msg, "lat");
    _status.lon = number(msg, "lon");
    _status.fix = fix2desc("GLL", text(msg, "posMode"));
}

void NMEAHandler::on_gns(const NMEAMessage& msg) {
    _status.utc = nmea::as_time(msg.get("time"));
    _status.lat = number(msg, "lat");
    _status.lon = number(msg, "lon");
    _status.sip = whole(msg, "numSV");
    _status.hdop = number(msg, "HDOP");
    _status.alt = number(msg, "alt");
    set_differential(msg);
    _status.fix = fix2desc("GNS", gns_mode(text(msg, "posMode")));
}

void NMEAHandler::set_differential(const NMEAMessage& msg) {
    _status.diff_age = number(msg, "diffAge");
    _status.diff_corr = _status.diff_age ? 1 : 0;
    _status.diff_station = text(msg, "diffStation");
}

void NMEAHandler::on_gsa(const NMEAMessage& msg) {
    if (_reset_used_sv) {
        _used_sv.clear();
        _reset_used_sv = false;
    }
    const std::string system_id = text(msg, "systemId");
    int system;
    if (system_id == "1") {
        system = SYSTEM_GPS;
    } else if (system_id == "2") {
        system = SYSTEM_GLONASS;
    } else {
        return;  // without a known system the satellites and DOP cannot be placed
    }
    static const IndexedNames<GSA_SATELLITE_FIELDS> svid("svid");
    for (int i = 1; i <= GSA_SATELLITE_FIELDS; ++i) {
        auto satellite = whole(msg, svid[i]);
        if (!satellite) continue;
        if (*satellite > NMEA_GLONASS_OFFSET) {
            ++_used_gln;
            *satellite -= NMEA_GLONASS_OFFSET;
        } else {
            ++_used_gps;
        }
        _used_sv.insert(satellite_key(system, *satellite));
    }
    _status.dop_kind = DopKind::PDOP;
    _status.pdop = number(msg, "PDOP");
    _status.hdop = number(msg, "HDOP");
    _status.vdop = number(msg, "VDOP");
}

void NMEAHandler::on_gsv(const NMEAMessage& msg) {
    const bool show_unused = _settings.show_unused_satellites();
    const double now = _clock();
    const int system = system_of_talker(msg.talker());

    static const IndexedNames<GSV_SATELLITE_BLOCKS> svid("svid"), elv("elv"), az("az"), cno("cno");
    for (int i = 1; i <= GSV_SATELLITE_BLOCKS; ++i) {
        auto satellite = whole(msg, svid[i]);
        if (!satellite) continue;
        if (*satellite > NMEA_GLONASS_OFFSET) *satellite -= NMEA_GLONASS_OFFSET;
        _gsv_log[satellite_key(system, *satellite)] = SatelliteEntry{
            system, *satellite, number(msg, elv[i]), number(msg, az[i]), whole(msg, cno[i]),
            false,  now};
    }

    // The current map is the log's current entries; updated in place, as both are in key order,
    // so a steady sky costs no allocation per sentence.
    auto current = _gsv_data.begin();
    auto used = _used_sv.begin();  // in key order too
    for (const auto& [key, logged] : _gsv_log) {
        while (current != _gsv_data.end() && current->first < key)
            current = _gsv_data.erase(current);
        const bool no_signal = !logged.snr || *logged.snr == 0;
        const bool shown = (!no_signal || show_unused) && now - logged.time < SAT_EXPIRY;
        const bool listed = current != _gsv_data.end() && current->first == key;
        if (!shown) {
            if (listed) current = _gsv_data.erase(current);
            continue;
        }
        SatelliteEntry entry = logged;
        while (used != _used_sv.end() && *used < key) ++used;
        entry.used = used != _used_sv.end() && *used == key;
        if (listed)
            (current++)->second = entry;
        else
            _gsv_data.emplace_hint(current, key, entry);
    }
    _gsv_data.erase(current, _gsv_data.end());

    if (!_reset_used_sv) {
        _reset_used_sv = true;
        if (!_used_sv.empty()) {
            _status.sip = static_cast<int>(_used_sv.size());
            _status.used_gps = _used_gps;
            _status.used_gln = _used_gln;
            _used_gps = 0;
            _used_gln = 0;
        }
    }
    // GPS and GLONASS report their satellites in separate GSV groups: the satellites in view are
    // the sum of each constellation's latest count, so in view never reads below in use. A
    // constellation that stopped reporting drops out after the satellite expiry.
    if (const auto in_view = whole(msg, "numSV")) _in_view[msg.talker()] = {*in_view, now};
    int siv = 0;
    for (const auto& [talker, reported] : _in_view)
        if (now - reported.second < SAT_EXPIRY) siv += reported.first;
    _status.siv = siv;
    _status.gsv_data = _gsv_data;
}

void NMEAHandler::on_vtg(const NMEAMessage& msg) {
    _status.speed_kind = SpeedKind::GroundSpeed;
    _status.course = number(msg, "cogt");
    // An empty speed field counts as standing still.
    if (msg.has("sogk")) _status.speed = units::kmph2ms(number(msg, "sogk").value_or(0.0));
    _status.fix = fix2desc("VTG", text(msg, "posMode"));
}

}  // namespace orbiscope
