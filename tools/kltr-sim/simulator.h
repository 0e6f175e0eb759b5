// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated receiver without its line: epochs out, host commands in. The CLI puts it on a
// pseudo-terminal or a file; tests run it in-process.
#include <cstdint>
#include <vector>

#include "kltr-sim/command_interpreter.h"
#include "kltr-sim/epoch_builder.h"
#include "kltr-sim/fault_injector.h"
#include "kltr-sim/kltr_output.h"
#include "kltr-sim/receiver_settings.h"
#include "kltr-sim/sim_options.h"
#include "orbiscope/protocol/message.h"

namespace kltrsim {

class Simulator {
  public:
    Simulator(const SimOptions& options, std::int64_t start_utc_ms);

    // The messages of the next epoch in the current protocol, faults applied; none while a
    // silent period lasts or after the hang-up. Only epochs sent while the host has the line open
    // may hang up: a receiver that hangs up before anyone listens tests nothing.
    std::vector<orbiscope::Bytes> next_epoch(bool host_listening = true);

    // Bytes from the host; returns the answers to send at once: an acknowledgement per command
    // ("+" or "-"), and the identity record after an accepted identity poll. Accepted settings
    // take effect from the next epoch.
    std::vector<orbiscope::Bytes> receive(const orbiscope::Bytes& host_bytes);

    // Receiver time of the next epoch since the first one.
    std::int64_t elapsed_ms() const { return _epochs.next_utc_ms() - _start_utc_ms; }
    std::int64_t epochs_done() const { return _epochs_done; }
    bool hung_up() const { return _hung_up; }
    const ReceiverSettings& settings() const { return _settings; }
    const FaultInjector& faults() const { return _faults; }

  private:
    void apply(const HostCommand& command);

    ReceiverSettings _settings;
    EpochBuilder _epochs;
    FaultInjector _faults;
    KltrOutput _kltr;
    CommandInterpreter _commands;
    std::int64_t _start_utc_ms;
    std::int64_t _epochs_done = 0;
    std::int64_t _silent_until_ms = 0;
    bool _hung_up = false;
};

}  // namespace kltrsim
