// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/simulated_receiver.h"

#include <algorithm>

namespace orbiscope::testing {

namespace {

// Serves reads from one buffer: they take bytes off the front of _pending and ask the simulator
// for another epoch only once it is empty, while write() appends the answers to what is still
// waiting. An answer therefore comes after the bytes already buffered and before the next epoch.
// The simulator's clock starts at the configured Unix second, or a default, turned into
// milliseconds.
std::int64_t start_ms(const kltrsim::SimOptions& options) {
    return options.start_unix_seconds.value_or(kltrsim::kDefaultFileStartUnixSeconds) * 1000;
}

}  // namespace

SimulatedReceiverStream::SimulatedReceiverStream(const kltrsim::SimOptions& options,
                                                 const StopSignal& stop)
    : _simulator(options, start_ms(options)), _stop(stop) {}

bool SimulatedReceiverStream::fill() {
    // Bytes already buffered are handed out before the hang-up is looked at. The loop goes on if
    // an epoch brings no bytes.
    while (_pending.empty() && !_stop) {
        if (_simulator.hung_up()) throw StreamError("simulated receiver: device disconnected");
        for (const Bytes& message : _simulator.next_epoch()) _pending += message;
    }
    return !_pending.empty();
}

Bytes SimulatedReceiverStream::read(std::size_t n) {
    if (!fill()) return {};
    Bytes taken = _pending.substr(0, n);
    _pending.erase(0, taken.size());
    return taken;
}

Bytes SimulatedReceiverStream::readline(std::size_t limit) {
    Bytes line;
    while (line.size() < limit && fill()) {
        const std::size_t feed = _pending.find('\n');
        // With "ab\ncd" pending and limit 10, feed is 2 and take is 3, so the newline leaves with
        // its line; limit 2 gives "ab".
        const std::size_t take =
            std::min(limit - line.size(), feed == Bytes::npos ? _pending.size() : feed + 1);
        line += _pending.substr(0, take);
        _pending.erase(0, take);
        if (line.back() == '\n') break;
    }
    return line;
}

void SimulatedReceiverStream::write(const Bytes& data) {
    if (_simulator.hung_up()) throw StreamError("simulated receiver: device disconnected");
    for (const Bytes& answer : _simulator.receive(data)) _pending += answer;
}

LiveStreamFactory simulated_receiver(std::vector<std::string> options) {
    // The receiver's side of a line, as the simulator plays it on a pseudo-terminal.
    options.insert(options.begin(), "--pty");
    return [options = std::move(options)](const ConnectionSettings&, const StopSignal& stop) {
        return std::make_unique<SimulatedReceiverStream>(kltrsim::parse_options(options), stop);
    };
}

}  // namespace orbiscope::testing
