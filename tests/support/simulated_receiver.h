// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver in the test's own process: the simulator library behind the stream a live connection
// reads, so an end-to-end test runs the real reader thread, reader, handlers and data log without
// a pseudo-terminal or a child process, and the same way on every run. The receiver sends as fast
// as it is read: each epoch follows the last at once, stamped one solution interval later in the
// receiver's own time. A command is acted on and answered before the next epoch; a hang-up fault
// ends the stream as a vanished port does.
#include <string>
#include <vector>

#include "kltr-sim/sim_options.h"
#include "kltr-sim/simulator.h"
#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/stop_signal.h"

namespace orbiscope::testing {

class SimulatedReceiverStream : public LiveStream {
  public:
    SimulatedReceiverStream(const kltrsim::SimOptions& options, const StopSignal& stop);

    Bytes read(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    void write(const Bytes& data) override;
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override { _timeout = seconds; }
    // The receiver always has the next epoch to send.
    void wait_for_news(WakeSignal&, std::optional<std::chrono::milliseconds>) override {}

  private:
    // Makes sure there is something to send, unless the stop came; throws after the hang-up.
    bool fill();

    kltrsim::Simulator _simulator;
    const StopSignal& _stop;
    std::optional<double> _timeout;
    Bytes _pending;  // what the receiver has sent and the reader not yet taken
};

// For ConnectionSettings::open_stream: opens a simulated receiver with these options, as on the
// simulator's command line (e.g. {"--protocol", "kltr", "--rate", "10"}); a wrong one is the
// connection's error.
LiveStreamFactory simulated_receiver(std::vector<std::string> options = {});

}  // namespace orbiscope::testing
