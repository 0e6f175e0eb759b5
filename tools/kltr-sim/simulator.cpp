#include "kltr-sim/simulator.h"

#include "kltr-sim/nmea_encoder.h"

namespace kltrsim {

using orbiscope::Bytes;

Simulator::Simulator(const SimOptions& options, std::int64_t start_utc_ms)
    : settings_(options.receiver),
      epochs_(start_utc_ms, options.position, options.motion, options.seed),
      faults_(options.faults, options.seed),
      start_utc_ms_(start_utc_ms) {}

std::vector<Bytes> Simulator::next_epoch() {
    const Epoch epoch = epochs_.next(settings_);
    ++epochs_done_;
    if (hung_up_ || faults_.hangs_up()) {
        hung_up_ = true;
        return {};
    }
    if (epoch.utc_ms < silent_until_ms_) return {};
    if (faults_.starts_silence()) {
        silent_until_ms_ = epoch.utc_ms + static_cast<std::int64_t>(kSilenceSeconds * 1000);
        return {};
    }
    return faults_.apply(encode_nmea_epoch(epoch, settings_.nmea_flags));
}

}  // namespace kltrsim
