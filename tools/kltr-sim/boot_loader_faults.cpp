// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/boot_loader_faults.h"

#include <algorithm>
#include <stdexcept>

namespace kltrsim {
namespace {

// Runs parallel to loader_fault_names(): the entry at index i is the flag that the name at index i
// switches on. A new fault needs its entry at the same position in both lists, or names would set
// the wrong flags. damaged_chunk is a number, not a switch, so it has no entry.
bool LoaderFaults::*const kFlags[] = {
    &LoaderFaults::no_echo,
    &LoaderFaults::late_answers,
    &LoaderFaults::no_sync,
    &LoaderFaults::noise_before_sync,
    &LoaderFaults::dd_once,
    &LoaderFaults::dd_always,
    &LoaderFaults::wrong_request,
    &LoaderFaults::silence_after_sync,
    &LoaderFaults::hangup_mid_transfer,
    &LoaderFaults::no_return,
    &LoaderFaults::no_identity,
    &LoaderFaults::silence_after_first_item,
    &LoaderFaults::nmea_chatter,
};

}  // namespace

const std::vector<std::string>& loader_fault_names() {
    static const std::vector<std::string> names = {"no-echo",
                                                   "late-answers",
                                                   "no-sync",
                                                   "noise-before-sync",
                                                   "dd-once",
                                                   "dd-always",
                                                   "wrong-request",
                                                   "silence-after-sync",
                                                   "hangup-mid-transfer",
                                                   "no-return",
                                                   "no-identity",
                                                   "silence-after-first-item",
                                                   "nmea-chatter"};
    return names;
}

// Names must match exactly, spaces included; repeating one has no further effect.
LoaderFaults parse_loader_faults(const std::string& list) {
    LoaderFaults faults;
    const auto& names = loader_fault_names();
    std::size_t from = 0;
    // The bound is inclusive so that an empty last name is still looked at: "no-echo," fails on
    // the empty name after the comma, and so does an empty list. For "no-echo,dd-once" from goes
    // 0, 8, 16 and stops past the length of 15.
    while (from <= list.size()) {
        const auto comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        std::size_t i = 0;
        while (i < names.size() && names[i] != name) ++i;
        if (i == names.size())
            throw std::invalid_argument("unknown boot-loader fault '" + name + "'");
        faults.*kFlags[i] = true;
        from = comma + 1;
    }
    return faults;
}

}  // namespace kltrsim
