// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/message_time.h"

#include <array>
#include <string_view>

#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/nmea_field.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope {

namespace {

// Gives a replay the time of a message by trying its two forms in turn: a KLTR record answers
// through its solution alone, and a sentence only when its type is listed here.
constexpr std::array<std::string_view, 5> TIMED_SENTENCES = {"RMC", "GGA", "GLL", "GNS", "ZDA"};

}  // namespace

std::optional<TimeOfDay> message_time(const Message& message) {
    if (const KLTRRecord* record = message.as_record()) {
        const auto* solution = record->as<Message_x>();
        // Other record types stop here too, so a record never falls through to the sentence branch
        // below.
        if (!solution || !solution->vflg) return std::nullopt;
        return gps_time_of_day(solution->rcv_time, solution->leap_seconds);
    }
    const NMEAMessage* sentence = message.as_sentence();
    if (!sentence) return std::nullopt;
    for (const auto type : TIMED_SENTENCES)
        if (sentence->sentence_type() == type) return nmea::as_time(sentence->get("time"));
    return std::nullopt;
}

}  // namespace orbiscope
