// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/simulator.h"

#include "kltr-sim/nmea_encoder.h"
#include "orbiscope/protocol/kltr_commands.h"

namespace kltrsim {

using orbiscope::Bytes;

// Turns simulated epochs into output messages and lets host commands change the settings that
// shape them. next_epoch builds an epoch from the current settings, encodes it in the chosen
// protocol and passes the messages through the fault injector. receive parses host bytes, answers
// each command and stores accepted changes in the shared settings, which the next call to
// next_epoch reads.
Simulator::Simulator(const SimOptions& options, std::int64_t start_utc_ms)
    : _settings(options.receiver),
      _epochs(start_utc_ms, options.position, options.motion, options.seed, options.ionosphere),
      _faults(options.faults, options.seed),
      _start_utc_ms(start_utc_ms) {}

std::vector<Bytes> Simulator::next_epoch(bool host_listening) {
    // The epoch is built and counted before any early return, so receiver time runs on through a
    // silence and after the hang-up.
    const Epoch epoch = _epochs.next(_settings);
    ++_epochs_done;
    if (_hung_up || (host_listening && _faults.hangs_up())) {
        _hung_up = true;
        return {};
    }
    // Silence is measured in epoch time, not wall time; an epoch stamped exactly at its end may be
    // sent again.
    if (epoch.utc_ms < _silent_until_ms) return {};
    if (_faults.starts_silence()) {
        _silent_until_ms = epoch.utc_ms + static_cast<std::int64_t>(kSilenceSeconds * 1000);
        return {};
    }
    return _faults.apply(_settings.protocol == OutputProtocol::kltr
                             ? _kltr.epoch_frames(epoch)
                             : encode_nmea_epoch(epoch, _settings.nmea_flags));
}

std::vector<Bytes> Simulator::receive(const Bytes& host_bytes) {
    std::vector<Bytes> answers;
    if (_hung_up) return answers;
    for (const HostCommand& command : _commands.feed(host_bytes)) {
        // The acknowledgement comes first, so an identity record follows its own "+"; a refused
        // command gets its "-" and changes nothing.
        answers.push_back(orbiscope::acknowledgement_frame(command.id, command.accepted));
        if (!command.accepted) continue;
        apply(command);
        if (command.id == orbiscope::IDENTITY_POLL_ID) answers.push_back(identity_record().frame());
    }
    return answers;
}

void Simulator::apply(const HostCommand& command) {
    switch (command.id) {
        case orbiscope::NMEA_OUTPUT_ID:
            _settings.protocol = OutputProtocol::nmea;
            _settings.nmea_flags = static_cast<std::uint16_t>(command.value);
            break;
        case orbiscope::KLTR_OUTPUT_ID:
            _settings.protocol = OutputProtocol::kltr;
            break;
        case orbiscope::SOLUTION_RATE_ID:
            _settings.rate_hz = command.value;
            break;
        case orbiscope::CONSTELLATIONS_ID:
            _settings.constellation_mode = command.value;
            break;
        case orbiscope::RAIM_ID:
            _settings.raim_on = command.value == 1;
            break;
        default:
            break;  // the identity poll and DGR8 change nothing
    }
}

}  // namespace kltrsim
