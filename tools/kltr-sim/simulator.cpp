// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/simulator.h"

#include "kltr-sim/nmea_encoder.h"
#include "orbiscope/protocol/kltr_commands.h"

namespace kltrsim {

using orbiscope::Bytes;

Simulator::Simulator(const SimOptions& options, std::int64_t start_utc_ms)
    : settings_(options.receiver),
      epochs_(start_utc_ms, options.position, options.motion, options.seed, options.ionosphere),
      faults_(options.faults, options.seed),
      start_utc_ms_(start_utc_ms) {}

std::vector<Bytes> Simulator::next_epoch(bool host_listening) {
    const Epoch epoch = epochs_.next(settings_);
    ++epochs_done_;
    if (hung_up_ || (host_listening && faults_.hangs_up())) {
        hung_up_ = true;
        return {};
    }
    if (epoch.utc_ms < silent_until_ms_) return {};
    if (faults_.starts_silence()) {
        silent_until_ms_ = epoch.utc_ms + static_cast<std::int64_t>(kSilenceSeconds * 1000);
        return {};
    }
    return faults_.apply(settings_.protocol == OutputProtocol::kltr
                             ? kltr_.epoch_frames(epoch)
                             : encode_nmea_epoch(epoch, settings_.nmea_flags));
}

std::vector<Bytes> Simulator::receive(const Bytes& host_bytes) {
    std::vector<Bytes> answers;
    if (hung_up_) return answers;
    for (const HostCommand& command : commands_.feed(host_bytes)) {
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
            settings_.protocol = OutputProtocol::nmea;
            settings_.nmea_flags = static_cast<std::uint16_t>(command.value);
            break;
        case orbiscope::KLTR_OUTPUT_ID:
            settings_.protocol = OutputProtocol::kltr;
            break;
        case orbiscope::SOLUTION_RATE_ID:
            settings_.rate_hz = command.value;
            break;
        case orbiscope::CONSTELLATIONS_ID:
            settings_.constellation_mode = command.value;
            break;
        case orbiscope::RAIM_ID:
            settings_.raim_on = command.value == 1;
            break;
        default:
            break;  // the identity poll and DGR8 change nothing
    }
}

}  // namespace kltrsim
