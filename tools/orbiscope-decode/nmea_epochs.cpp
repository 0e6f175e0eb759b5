// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/nmea_epochs.h"

#include <array>
#include <string_view>

namespace orbiscope::decode {

namespace {

struct OnceAnEpoch {
    std::string_view type;
    bool has_time;
};

// The position in this table is part of the bit number, six bits to a talker: GGA from GL is 1 * 6
// + 1, bit 7. Added types must keep the highest bit below 32.
constexpr std::array<OnceAnEpoch, 6> ONCE_AN_EPOCH = {
    {{"RMC", true}, {"GGA", true}, {"GLL", true}, {"GNS", true}, {"ZDA", true}, {"VTG", false}}};
constexpr std::array<std::string_view, 3> TALKERS = {"GN", "GL", "GP"};

// One bit per talker and sentence type; 0 for sentences that may come more than once an epoch.
std::uint32_t bit_of(const NMEAMessage& sentence, bool& has_time) {
    std::size_t type = 0;
    while (type < ONCE_AN_EPOCH.size() && ONCE_AN_EPOCH[type].type != sentence.sentence_type())
        ++type;
    // A zero bit never matches _seen, so a sentence of another type cannot start an epoch by
    // repeating.
    if (type == ONCE_AN_EPOCH.size()) return 0;
    has_time = ONCE_AN_EPOCH[type].has_time;
    std::size_t talker = 0;
    while (talker < TALKERS.size() && TALKERS[talker] != sentence.talker()) ++talker;
    return std::uint32_t{1} << (talker * ONCE_AN_EPOCH.size() + type);
}

}  // namespace

NmeaEpochs::Step NmeaEpochs::next(const NMEAMessage& sentence) {
    Step step;
    bool has_time = false;
    const std::uint32_t bit = bit_of(sentence, has_time);
    if (has_time) step.time = nmea::as_time(sentence.get("time"));

    // Both times must be known, and any difference counts, so the step from 23:59:59 to 00:00:00
    // is seen too.
    const bool time_moved_on = step.time && _time && *step.time != *_time;
    if (_begun && ((_seen & bit) != 0 || time_moved_on)) {
        step.new_epoch = true;
        // Cleared before this sentence is recorded below, so it counts as the first of the new
        // epoch.
        _seen = 0;
        _time.reset();
    }
    _begun = true;
    _seen |= bit;
    if (!_time) _time = step.time;
    return step;
}

}  // namespace orbiscope::decode
