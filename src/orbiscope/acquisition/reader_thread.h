// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connection's reader: opens the stream (a live one through the factory in its settings),
// runs the read loop, closes the stream. It reaches
// the GUI thread only through queued calls, and waits for each read event to be handled before it
// reads on; a stop wakes that wait and a serial read's, so neither a stop nor an exit can hang.
#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "orbiscope/acquisition/connection_queues.h"
#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/published.h"
#include "orbiscope/acquisition/replay_clock.h"
#include "orbiscope/acquisition/replay_control.h"
#include "orbiscope/acquisition/stop_signal.h"
#include "orbiscope/acquisition/stream_events.h"
#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

class FileStream;
class KLTRReader;
class LiveStream;

class ReaderThread : public QThread {
  public:
    // What the thread shares with the GUI thread beside the queues.
    struct Shared {
        std::shared_ptr<PublishedCounters> counters;  // published after every read
        std::shared_ptr<ReplayControl> replay;        // a file's; null for a serial port
        std::shared_ptr<ReplayClock> clock;  // paces a replay, times a serial line's silence
    };

    // on_released runs on the GUI thread once the thread has closed its stream.
    ReaderThread(ConnectionSettings settings, QObject& gui, StreamEvents& events,
                 ConnectionQueues& queues, Shared shared, std::function<void()> on_released);
    ~ReaderThread() override;

    // The stop signal; the thread sets it itself when it ends on end of file, time-out or error.
    void stop();
    // Whether the thread has closed its stream: the port is free for the next connection.
    bool released() const { return _released; }

  protected:
    void run() override;

  private:
    enum class Outcome { Stopped, EndOfFile, Inactivity };
    class Handoff;

    // What ended a wait of the replay.
    enum class Waited { Due, Stopped, Seek, Changed };

    // After a seek: the messages from the start of the epoch the place sought lies in up to the
    // first one of the next epoch are read without pacing, so the displays show that epoch whole.
    struct EpochCatchUp {
        std::uint64_t limit;  // a file without times ends its catch-up past this byte offset
        std::optional<TimeOfDay> epoch;  // the time of the first timed message since the seek

        // Whether the message just read, with its time and the offset after it, ends the catch-up:
        // it opens the next epoch (or lies past the limit) and is paced as usual.
        bool ends_with(const std::optional<TimeOfDay>& time, std::uint64_t position);
    };
    // How far past the seek point a recording without times is read at once.
    static constexpr std::uint64_t CATCH_UP_LIMIT = 64 * 1024;
    // Moves the file to where a seek to `offset` starts reading and returns that place: the first
    // message of the epoch (the messages since a timed one with a new time) the offset lies in,
    // found in the SEEK_LOOK_BACK bytes before it; without a timed message there, the first
    // message at or after the offset. A search through garbage gives up past the catch-up limit.
    std::uint64_t seek_epoch_start(FileStream& file, std::uint64_t offset);
    static constexpr std::uint64_t SEEK_LOOK_BACK = 16 * 1024;

    Outcome read_loop(LiveStream& port);
    Outcome replay_loop(FileStream& file);
    // Waits on the replay clock until `when`, in slices that notice a stop, a seek, a pause and
    // a new speed; a pause is waited out and then reported as a change.
    Waited wait_until(ReplayClock::time_point when);
    // Hands one pair to the GUI thread and waits until it has been handled.
    bool deliver(ReadResult result);
    void publish_counters(const KLTRReader& reader);
    // Writes every queued command in queue order.
    void drain_outqueue(ByteStream& stream);
    // Runs `call` on the GUI thread and waits until it has run; false when the stop signal came
    // first.
    bool run_on_gui(std::function<void()> call);
    // Runs `call` on the GUI thread without waiting.
    void post_to_gui(std::function<void()> call);

    const ConnectionSettings _settings;
    QObject& _gui;
    StreamEvents& _events;
    ConnectionQueues& _queues;
    const Shared _shared;
    StreamCounters::Count _hunted = 0;  // garbage skipped to find a message after a seek
    StopSignal _stop;
    const std::shared_ptr<Handoff> _handoff;
    unsigned long _calls = 0;  // queued calls that wait for the GUI thread, so far
    const std::function<void()> _on_released;
    std::atomic_bool _released = false;
};

}  // namespace orbiscope
