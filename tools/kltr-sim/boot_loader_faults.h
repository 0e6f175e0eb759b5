// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faults of the simulated boot path, each switched on by name with --faults under --bootloader.
#include <string>
#include <vector>

namespace kltrsim {

struct LoaderFaults {
    bool no_echo = false;              // the primary loader does not echo the probe
    bool late_answers = false;         // each upload packet is answered kLateAnswerSeconds late
    bool no_sync = false;              // the flash tool never announces itself
    bool noise_before_sync = false;    // stray bytes before the first sync word
    bool dd_once = false;              // the first chunk arrives damaged once
    bool dd_always = false;            // the first chunk arrives damaged every time
    bool wrong_request = false;        // the first chunk request is a byte outside the protocol
    bool silence_after_sync = false;   // the flash tool answers the sync and then says nothing
    bool hangup_mid_transfer = false;  // the line is closed once the first chunk has arrived
    bool no_return = false;  // after the last item the receiver stays silent instead of the loader
    bool no_identity = false;  // the new firmware does not answer the identity poll
    // The flash tool takes the first item and then says nothing (it never asks for the next).
    bool silence_after_first_item = false;
    // Once polled, the new firmware sends NMEA without end and never its identity.
    bool nmea_chatter = false;
    // Which chunk transfer, counted from 0 across the items, dd-once and dd-always damage.
    int damaged_chunk = 0;
};

inline constexpr double kLateAnswerSeconds = 1.5;
inline constexpr double kChatterPeriodSeconds = 0.1;

// The names --faults takes, in the order of the flags above.
const std::vector<std::string>& loader_fault_names();

// A comma-separated list of names; throws std::invalid_argument naming an unknown one.
LoaderFaults parse_loader_faults(const std::string& list);

}  // namespace kltrsim
