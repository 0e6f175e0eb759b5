// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Applies NMEA sentences to the status record: positions, times, speeds and fix texts from
// RMC/GGA/GLL/GNS/VTG/ZDA, DOP and the used satellites from GSA, satellites in view from GSV.
//
// An epoch's GSA sentences collect the used satellites; the first GSV after them publishes the
// counts and arms a reset, so the next GSA starts the next epoch's collection.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/handler_settings.h"
#include "orbiscope/gnss/status_notifications.h"
#include "orbiscope/gnss/wall_clock.h"
#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope {

// A satellite not reported by GSV for this long (seconds) drops out of the current map.
inline constexpr double SAT_EXPIRY = 1.0;

class NMEAHandler {
  public:
    // status is the application's record; it may be replaced by assignment at any time.
    NMEAHandler(GNSSStatus& status, const HandlerSettings& settings,
                StatusNotifications& notifications, WallClock clock = system_seconds);

    // Writes what the sentence says into the status record, through the route of its type.
    void apply(const std::optional<Bytes>& raw_data, const NMEAMessage& parsed_data);

    // Forgets the current satellite map (the stale-data clear of the satellite displays).
    void clear_satellites() { _gsv_data.clear(); }

    const SatelliteMap& gsv_data() const { return _gsv_data; }
    // Every satellite GSV ever reported, with the time of its last report.
    const SatelliteMap& gsv_log() const { return _gsv_log; }

  private:
    // The handler of each sentence type the status record takes; other types are left out.
    struct Route {
        std::string_view type;
        void (NMEAHandler::*apply)(const NMEAMessage& msg);
    };
    static const Route ROUTES[];

    void on_rmc(const NMEAMessage& msg);
    void on_gga(const NMEAMessage& msg);
    void on_gll(const NMEAMessage& msg);
    void on_gns(const NMEAMessage& msg);
    void on_gsa(const NMEAMessage& msg);
    void on_gsv(const NMEAMessage& msg);
    void on_vtg(const NMEAMessage& msg);
    void on_zda(const NMEAMessage& msg);
    void set_differential(const NMEAMessage& msg);

    GNSSStatus& _status;
    const HandlerSettings& _settings;
    StatusNotifications& _notifications;
    WallClock _clock;

    SatelliteMap _gsv_data;
    SatelliteMap _gsv_log;
    std::set<std::string> _used_sv;
    // Latest in-view count of each talker's GSV group, with the time it arrived.
    std::map<std::string, std::pair<int, double>> _in_view;
    int _used_gps = 0;
    int _used_gln = 0;
    bool _reset_used_sv = false;
};

}  // namespace orbiscope
