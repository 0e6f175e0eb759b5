// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Applies the receiver's own KLTR records to the status record. "r" records (one per satellite)
// build the epoch's satellite table; the "x" solution record ends the epoch, publishes the table
// and the solution. "w" gives the course, "v" the receiver identity.
#include <optional>

#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/handler_settings.h"
#include "orbiscope/gnss/status_notifications.h"
#include "orbiscope/gnss/wall_clock.h"
#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

class Message_r;
class Message_v;
class Message_w;
class Message_x;

// Receiver satellite numbers above this are GLONASS (numbered from 1 after subtracting it).
inline constexpr int KLTR_GLONASS_OFFSET = 32;

class KLTRHandler {
  public:
    // status is the application's record; it may be replaced by assignment at any time.
    KLTRHandler(GNSSStatus& status, const HandlerSettings& settings,
                StatusNotifications& notifications, WallClock clock = system_seconds);

    // A record whose checksum failed is left out: its bytes may be anything (a few flipped
    // bytes put a receiver 43,000 km up), so it shows in the console, flagged, and nowhere else.
    void apply(const std::optional<Bytes>& raw_data, const KLTRRecord& parsed_data);

    // Forgets the satellite table (the stale-data clear of the satellite displays).
    void clear_satellites() { _satellites.clear(); }

    const SatelliteMap& satellites() const { return _satellites; }
    // Set once an "x" record has published the table; the next kept "r" starts a new one.
    bool got_final_message() const { return _got_final_message; }

  private:
    // The handler of each record type the status record takes; other records are left out.
    struct Route;
    static const Route ROUTES[];

    void on_solution(const Message_x& record);
    void on_satellite(const Message_r& record);
    void on_identity(const Message_v& record);
    void on_course(const Message_w& record);

    GNSSStatus& _status;
    const HandlerSettings& _settings;
    StatusNotifications& _notifications;
    WallClock _clock;
    SatelliteMap _satellites;
    bool _got_final_message = false;
};

}  // namespace orbiscope
