// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owns the connection to the data source: a reader thread per connection that opens the serial
// port or the recorded file, reads it message by message, hands each message to the GUI thread,
// writes the queued receiver commands, and reports end of file, inactivity and errors.
#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "orbiscope/acquisition/connection_queues.h"
#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/published.h"
#include "orbiscope/acquisition/replay_clock.h"
#include "orbiscope/acquisition/replay_control.h"
#include "orbiscope/acquisition/stream_events.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

// The least time between the end of one read from a file and the start of the next.
inline constexpr std::chrono::microseconds FILEREAD_INTERVAL{200};
// The reader thread's name, as the system shows it.
inline constexpr const char* READER_THREAD_NAME = "reader";

class ReaderThread;

class StreamHandler {
  public:
    // gui: the GUI-thread object whose event loop carries out the reader's requests (the
    // receiver session); events: what those requests call; replay_clock: what paces a replay and
    // times a serial line's inactivity.
    StreamHandler(
        QObject& gui, StreamEvents& events,
        std::shared_ptr<ReplayClock> replay_clock = std::make_shared<SteadyReplayClock>());
    // Stops the reader and waits a bounded time for it to end.
    ~StreamHandler();

    // Starts a reader thread for this connection on the connection's own queues as soon as the
    // readers stopped before have let go of their ports (a port stays locked to its reader until
    // it closes it), or two seconds later at the latest; returns at once either way, so the
    // window never waits. The queues live as long as the thread; the counters and the replay
    // controls of the connection are there at once.
    void start_read_thread(const ConnectionSettings& settings,
                           std::shared_ptr<ConnectionQueues> queues);
    // Tells the current reader thread to stop and forgets it, and drops a start still waiting;
    // does not wait. Harmless when none runs.
    void stop_read_thread();
    // Waits up to `timeout` for every reader thread started so far to end; true when all have.
    bool join(std::chrono::milliseconds timeout);

    // The stream counters of the latest connection, fresh at each start; null before the first.
    std::shared_ptr<const PublishedCounters> counters() const { return _counters; }
    // The controls of the latest file connection; null before the first and for a serial one.
    std::shared_ptr<ReplayControl> replay() const { return _replay; }

  private:
    // A reader thread and the queues it reads and writes.
    struct Reader {
        std::unique_ptr<ReaderThread> thread;
        std::shared_ptr<ConnectionQueues> queues;
    };

    // A connection waiting for the stopped readers to let go of their ports.
    struct Pending {
        ConnectionSettings settings;
        std::shared_ptr<ConnectionQueues> queues;
    };

    void forget_finished();
    // Starts the waiting connection if every stopped reader has let go of its port.
    void start_when_free();
    void launch_pending();

    QObject& _gui;
    StreamEvents& _events;
    Reader _reader;
    const std::shared_ptr<ReplayClock> _replay_clock;
    std::shared_ptr<PublishedCounters> _counters;
    std::shared_ptr<ReplayControl> _replay;
    std::vector<Reader> _stopped;  // may still be winding down
    std::optional<Pending> _pending;
    unsigned long _starts = 0;  // start requests so far: a late time-out knows its own
    QObject _watch;             // on the GUI thread; its time-outs end with the handler
};

}  // namespace orbiscope
