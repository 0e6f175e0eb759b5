// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/kltr_handler.h"

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

namespace orbiscope {

namespace {

// Solution status values of the "x" record; anything else is no fix.
constexpr std::int64_t SOLUTION_VALID = 2;
constexpr std::int64_t SOLUTION_WRONG = 4;

}  // namespace

// Pairs a record type's id with a function that casts the record and passes it to the matching
// handler method.
struct KLTRHandler::Route {
    char id;
    void (*apply)(KLTRHandler& handler, const KLTRRecord& record);

    template <class Record, void (KLTRHandler::*On)(const Record&)>
    static constexpr Route to() {
        // The lambda captures nothing, so it converts to the plain function pointer that the table
        // stores. The cast result is dereferenced unchecked, relying on apply having compared the
        // id first.
        return {Record::ID, [](KLTRHandler& handler, const KLTRRecord& record) {
                    (handler.*On)(*record.as<Record>());
                }};
    }
};

// A new record type needs a line here to be handled; apply ignores records whose id is not listed.
const KLTRHandler::Route KLTRHandler::ROUTES[] = {
    Route::to<Message_x, &KLTRHandler::on_solution>(),
    Route::to<Message_r, &KLTRHandler::on_satellite>(),
    Route::to<Message_v, &KLTRHandler::on_identity>(),
    Route::to<Message_w, &KLTRHandler::on_course>(),
};

KLTRHandler::KLTRHandler(GNSSStatus& status, const HandlerSettings& settings,
                         StatusNotifications& notifications, WallClock clock)
    : _status(status),
      _settings(settings),
      _notifications(notifications),
      _clock(std::move(clock)) {}

void KLTRHandler::apply(const std::optional<Bytes>& raw_data,
                               const KLTRRecord& parsed_data) {
    // The raw bytes only matter by their presence. Without them, or with vflg unset, the status
    // stays as it was.
    if (!raw_data || !parsed_data.vflg) return;
    for (const Route& route : ROUTES) {
        if (route.id != parsed_data.type_id()) continue;
        route.apply(*this, parsed_data);
        return;
    }
}

// Ends an epoch: the satellites gathered since the previous solution are published together with
// the position.
void KLTRHandler::on_solution(const Message_x& record) {
    _status.utc = gps_time_of_day(record.rcv_time, record.leap_seconds);
    // Equality, not a bit test: status 6 is no fix.
    _status.fix = record.status == SOLUTION_VALID   ? "VALID"
                  : record.status == SOLUTION_WRONG ? "WRONG FIX"
                                                    : "NO FIX";
    const Lla lla = record.lla();
    _status.lat = lla.lat;
    _status.lon = lla.lon;
    _status.alt = lla.alt;
    _status.speed = record.speed();
    _status.speed_kind = SpeedKind::Speed;
    _status.dop_kind = DopKind::GDOP;
    _status.pdop = record.gdop;
    // The solution record carries neither: the banner shows them as not available.
    _status.hdop = std::nullopt;
    _status.vdop = std::nullopt;
    // Counts the satellites kept in the table, so unused ones are missing when the setting hides
    // them. The used counts come from the record itself and need not agree with the table.
    _status.siv = static_cast<int>(_satellites.size());
    _status.used_gps = static_cast<int>(record.sv_num_gps);
    _status.used_gln = static_cast<int>(record.sv_num_gln);
    _status.sip = _status.used_gps + _status.used_gln;
    _status.gsv_data = _satellites;
    // The table is only marked as finished, not cleared, so another solution with no kept
    // satellite in between publishes the same satellites again.
    _got_final_message = true;
    _status.used_groups = record.used_groups_str();
    _status.raim_status = record.raim_status_str();
}

void KLTRHandler::on_satellite(const Message_r& record) {
    // Only bit 0 says whether the satellite is used: status 5 is used, 4 is not. A hidden
    // satellite returns before the clearing below and so does not start a new epoch.
    const bool used = (record.status & 1) != 0;
    if (!used && !_settings.show_unused_satellites()) return;
    if (_got_final_message) {
        // The first kept satellite after a solution starts the next epoch's table.
        _satellites.clear();
        _got_final_message = false;
    }
    const int number = static_cast<int>(record.sv_num);
    // Both systems share one number range, with GLONASS above the offset: offset + 5 becomes
    // satellite 5 of GLONASS, key "6-5".
    const bool glonass = number > KLTR_GLONASS_OFFSET;
    const int system = glonass ? SYSTEM_GLONASS : SYSTEM_GPS;
    const int in_system = glonass ? number - KLTR_GLONASS_OFFSET : number;
    // A repeated satellite within an epoch replaces its earlier entry, with a new time from the
    // clock.
    _satellites[satellite_key(system, in_system)] = SatelliteEntry{
        system, in_system, record.elev, record.azim, static_cast<int>(record.snr), used, _clock()};
}

void KLTRHandler::on_course(const Message_w& record) {
    // The solution record does not touch the course, so this value stands until the next course
    // record.
    _status.course = record.course;
}

void KLTRHandler::on_identity(const Message_v& record) {
    // Identity goes out as a notification and leaves the status record unchanged.
    _notifications.device_information_received(
        DeviceInformation{record.receiver_model(), std::to_string(record.factory_number),
                          std::to_string(record.physical_number), record.firmware_version()});
}

}  // namespace orbiscope
