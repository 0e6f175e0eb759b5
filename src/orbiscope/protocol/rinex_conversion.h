// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the receiver's records into RINEX files: the "r" and "5" records between two solution
// records make one observation epoch, tagged with the solution's week and receiver time; each
// new GPS ("i") and GLONASS ("e") ephemeris becomes a navigation record. The identity ("v"),
// the first valid solution, the GLONASS letters seen and the time parameters ("u", "n") fill
// the headers.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/rinex_navigation_writer.h"
#include "orbiscope/protocol/rinex_observation_writer.h"

namespace orbiscope {

class Message_5;
class Message_r;
class Message_x;

class RinexConversion {
  public:
    // Creates PREFIX.obs and PREFIX.nav (each through its .part file). The error text, empty on
    // success.
    std::string open(const std::string& prefix, const std::string& marker);
    std::string feed(const Message& message);
    // Puts both files together. The error text, empty on success.
    std::string finish();

    long epochs() const { return _obs.epochs(); }
    long navigation_records() const { return _nav.records(); }

  private:
    void take(const Message_r& r);
    void take(const Message_5& l5);
    std::string close_epoch(const Message_x& x);
    rinex::SatelliteObservation& pending(char system, int number);

    rinex::ObservationWriter _obs;
    rinex::NavigationWriter _nav;
    rinex::ObservationHeader _obs_header;
    rinex::NavigationHeader _nav_header;
    std::map<int, rinex::SatelliteObservation> _epoch;  // by the receiver's satellite number
    std::set<int> _previous;                            // satellites of the last epoch written
    std::optional<std::int64_t> _last_utc_us;           // of the last solution
    std::map<int, Message_e> _undated;  // GLONASS ephemerides before the first solution
    bool _started = false;
};

}  // namespace orbiscope
