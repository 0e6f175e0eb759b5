// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the receiver's messages into track points: each valid KLTR solution record is one, and
// each NMEA epoch with a valid GGA or GNS fix is one, dated by the RMC or ZDA sentences around
// it and given the DOP of its GSA.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/nmea_field.h"
#include "orbiscope/protocol/track_point.h"

namespace orbiscope {

class NMEAMessage;
class Message_x;

class TrackPoints {
  public:
    // The points that the message completes (an NMEA point is complete once its epoch ends).
    std::vector<TrackPoint> feed(const Message& message);
    // The point of the last epoch, at the end of the input.
    std::vector<TrackPoint> finish();

  private:
    std::vector<TrackPoint> feed_nmea(const NMEAMessage& sentence);
    static std::optional<TrackPoint> from_solution(const Message_x& solution);
    void take_date(const nmea::Date& date, const std::optional<TimeOfDay>& time);
    std::vector<TrackPoint> close_epoch();

    struct Dop {
        std::optional<double> hdop, vdop, pdop;
    };

    std::optional<TrackPoint> _pending;  // the current NMEA epoch's fix
    std::optional<TimeOfDay> _pending_time;
    std::optional<std::int64_t> _day_us;  // the latest date seen, at midnight
    std::optional<TimeOfDay> _day_time;   // the time of day it came with
    Dop _dop;                             // of the latest GSA
    std::string _dimension;               // "2d" or "3d" from the latest GSA
};

}  // namespace orbiscope
