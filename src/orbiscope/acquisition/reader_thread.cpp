// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/reader_thread.h"

#include <condition_variable>
#include <mutex>

#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/queued_call.h"
#include "orbiscope/acquisition/replay_pacer.h"
#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/acquisition/stream_tap.h"
#include "orbiscope/acquisition/thread_order.h"
#include "orbiscope/gnss/message_time.h"
#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope {

namespace {

// How often a replay's wait looks at the stop signal and the replay controls.
constexpr std::chrono::milliseconds STOP_CHECK_SLICE{20};
// How long the rest of a message the receiver paused in the middle of is waited for after the
// last byte of it came; then those bytes count as garbage. Far longer than a pause of a bridge
// or a busy receiver, far shorter than a user wondering why the counters do not move.
constexpr std::chrono::seconds PARTIAL_MESSAGE_WAIT{5};

// The time from now until `when`, rounded up, for a wait that must not wake too early.
std::chrono::milliseconds until(ReplayClock::time_point when, ReplayClock::time_point now) {
    return std::chrono::ceil<std::chrono::milliseconds>(when - now) + std::chrono::milliseconds(1);
}

}  // namespace

// Counts the queued calls that have run on the GUI thread. One per thread, shared with the calls
// in flight: a call that runs after its reader stopped waiting (or ended) still finds it.
class ReaderThread::Handoff {
  public:
    // On the GUI thread, once call number `number` has run. The notification goes out after the
    // lock is let go, so the woken reader does not at once block on the lock still held here.
    void done(unsigned long number) {
        {
            std::lock_guard lock(_mutex);
            _done = number;
        }
        _changed.notify_all();
    }

    // Wakes the wait so it sees the stop signal, which was set before.
    void wake() {
        { std::lock_guard lock(_mutex); }
        _changed.notify_all();
    }

    // Waits until call number `number` has run; false when the stop signal came first. The stop
    // wakes the wait, which therefore needs no time-out.
    bool wait(unsigned long number, const StopSignal& stop) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _done >= number || static_cast<bool>(stop); });
        return _done >= number;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    unsigned long _done = 0;
};

ReaderThread::ReaderThread(ConnectionSettings settings, QObject& gui, StreamEvents& events,
                           ConnectionQueues& queues, Shared shared,
                           std::function<void()> on_released)
    : _settings(std::move(settings)),
      _gui(gui),
      _events(events),
      _queues(queues),
      _shared(std::move(shared)),
      _handoff(std::make_shared<Handoff>()),
      _on_released(std::move(on_released)) {}

ReaderThread::~ReaderThread() = default;

void ReaderThread::stop() {
    _stop.set();
    _handoff->wake();
}

void ReaderThread::run() {
    // Last of all, once the stream below has closed whichever way the thread ends.
    struct Release {
        ReaderThread& thread;
        ~Release() {
            thread._released = true;
            thread.post_to_gui(thread._on_released);
            thread_work_done();
        }
    } release{*this};
    try {
        Outcome outcome;
        // The stream closes at the end of each branch, whichever way the loop ends.
        if (_settings.conntype == ConnectionKind::File) {
            FileStream file(_settings.in_filepath.toStdString(), FileStream::Kind::Recording);
            outcome = replay_loop(file);
        } else {
            std::unique_ptr<LiveStream> port = _settings.open_stream(_settings, _stop);
            if (_settings.tap)
                port = std::make_unique<TappedStream>(std::move(port), *_settings.tap);
            outcome = read_loop(*port);
        }
        if (outcome == Outcome::Stopped || !_stop.set()) return;
        if (outcome == Outcome::EndOfFile)
            post_to_gui([&events = _events] { events.on_gnss_eof(); });
        else
            post_to_gui([&events = _events] { events.on_gnss_timeout(); });
    } catch (const std::exception& error) {
        // After a stop request the port may fail as it goes away: that is no news to the user.
        if (!_stop.set()) return;
        post_to_gui([&events = _events, text = QString::fromStdString(error.what())] {
            events.on_stream_error();
            events.show_stream_error(text);
        });
    }
}

ReaderThread::Outcome ReaderThread::read_loop(LiveStream& port) {
    const std::chrono::seconds inactivity{_settings.inactivity_timeout};
    const ReplayClock& clock = *_shared.clock;
    KLTRReader reader(port, nmea::parse_message);
    reader.set_give_up([this] { return static_cast<bool>(_stop); });
    // A short read is a time-out, and a message it cuts waits for its rest.
    reader.set_wait_for_rest(true);
    auto last_data = clock.now();
    std::size_t partial = 0;        // bytes kept back of a message waiting for its rest
    auto partial_grew = last_data;  // when the last of them came
    const auto drop_partial = [&] {
        if (reader.drop_partial() > 0) publish_counters(reader);
        partial = 0;
    };
    // Unless the silence itself is timed, a read on a silent line with nothing to write after it
    // would only come back empty, one read time-out after the other: the thread sleeps through
    // them until bytes, a command or the stop come.
    const bool sleep_through_silence = inactivity.count() == 0;
    // A read that does not wait at all (time-out 0) would come back empty at once, again and
    // again, a whole core for as long as the line is silent: after an empty one the thread waits
    // for news instead, at most until the silence would end the connection.
    const bool reads_wait = !port.timeout() || *port.timeout() > 0;

    while (!_stop) {
        if (sleep_through_silence && reader.kept_back_size() == 0 && _queues.outqueue.empty())
            port.wait_for_news(_queues.commands_queued);
        ReadResult result = reader.read();
        publish_counters(reader);
        if (_stop) break;
        if (result.raw) {
            partial = 0;
            if (!deliver(std::move(result))) break;
            last_data = clock.now();
        } else {
            const auto now = clock.now();
            if (reader.kept_back_size() != partial) {
                partial = reader.kept_back_size();
                partial_grew = now;
            } else if (partial > 0 && now - partial_grew >= PARTIAL_MESSAGE_WAIT) {
                drop_partial();
            }
            if (inactivity.count() > 0 && now - last_data > inactivity) {
                drop_partial();
                return Outcome::Inactivity;
            }
            if (!reads_wait && _queues.outqueue.empty()) {
                std::optional<std::chrono::milliseconds> limit;
                if (inactivity.count() > 0) limit = until(last_data + inactivity, now);
                if (partial > 0)
                    limit = std::min(limit.value_or(std::chrono::milliseconds::max()),
                                     until(partial_grew + PARTIAL_MESSAGE_WAIT, now));
                port.wait_for_news(_queues.commands_queued, limit);
            }
        }
        drain_outqueue(port);
    }
    drop_partial();
    return Outcome::Stopped;
}

ReaderThread::Outcome ReaderThread::replay_loop(FileStream& file) {
    ReplayControl& control = *_shared.replay;
    ReplayClock& clock = *_shared.clock;
    KLTRReader reader(file, nmea::parse_message);
    reader.set_give_up([this] { return static_cast<bool>(_stop); });
    ReplayPacer pacer;
    ReplayControl::Progress progress{0, file.size(), std::nullopt};
    control.publish(progress);
    auto next_read = clock.now();
    // After a seek the epoch found there is shown at once, paused or not, so the displays show
    // the recording's state at the new place rather than nothing.
    std::optional<EpochCatchUp> catch_up;

    while (!_stop) {
        if (!catch_up) {
            // The file-read interval is the least gap after each read, at every speed; a sleep
            // keeps the core free.
            const Waited gap = wait_until(next_read);
            if (gap == Waited::Stopped) break;
            // After a pause or a new speed the pacing starts over from the last message.
            if (gap == Waited::Changed) pacer.restart();
        }
        const bool seeking = control.seek_pending();
        if (const auto offset = control.take_seek()) {
            const std::uint64_t start = seek_epoch_start(file, *offset);
            reader.forget_kept_back();
            pacer.forget();
            progress.time.reset();
            catch_up = EpochCatchUp{start + CATCH_UP_LIMIT, std::nullopt};
            // The displays forget the old place before any message of the new one reaches them.
            if (!run_on_gui([&events = _events] { events.on_replay_seek(); })) break;
        }

        const auto garbage_before = reader.counters().garbage_bytes;
        ReadResult result = reader.read();
        // Bytes skipped to find the first whole message after a seek are not the stream's fault.
        if (seeking) _hunted += reader.counters().garbage_bytes - garbage_before;
        publish_counters(reader);
        if (_stop) break;
        if (!result.raw) return Outcome::EndOfFile;

        const auto time = result.parsed ? message_time(*result.parsed) : std::nullopt;
        // The reader reads ahead of the messages it returned; the place is where it stands.
        const std::uint64_t position = file.position() - reader.kept_back_size();
        if (catch_up && catch_up->ends_with(time, position)) {
            catch_up.reset();
            if (!run_on_gui([&events = _events] { events.on_replay_caught_up(); })) break;
        }
        // Caught up or not, the pacer learns the message's time, so the pace goes on from it.
        const auto due = pacer.due(clock.now(), control.speed(), time);
        if (!catch_up) {
            Waited waited = wait_until(due);
            // After a pause or a new speed the message that waited comes at once.
            if (waited == Waited::Changed) pacer.restart();
            if (waited == Waited::Stopped) break;
            // A seek while the message waited: it belongs to the old place and is dropped.
            if (waited == Waited::Seek) continue;
        }
        // The progress is that of the message shown, not of one still waiting for its time.
        if (time) progress.time = time;
        progress.position = position;
        progress.size = file.size();
        control.publish(progress);
        // A replay is shared as it is paced, one message at a time.
        if (_settings.tap) _settings.tap->feed(*result.raw);
        if (!deliver(std::move(result))) break;

        next_read = clock.now() + FILEREAD_INTERVAL;
        // Let the GUI thread draw what the last message changed before the next one comes.
        if (!run_on_gui([] {})) break;
    }
    return Outcome::Stopped;
}

std::uint64_t ReaderThread::seek_epoch_start(FileStream& file, std::uint64_t offset) {
    file.seek(offset > SEEK_LOOK_BACK ? offset - SEEK_LOOK_BACK : 0);
    KLTRReader look(file, nmea::parse_message);
    look.set_give_up([&] { return _stop || file.position() > offset + CATCH_UP_LIMIT; });
    std::optional<std::uint64_t> epoch_start;
    std::optional<TimeOfDay> epoch_time;
    std::uint64_t next = offset;  // the first message at or after the offset
    for (ReadResult result = look.read(); result.raw; result = look.read()) {
        const std::uint64_t start = file.position() - look.kept_back_size() - result.raw->size();
        if (start > offset || (start == offset && !epoch_start)) {
            next = start;
            break;
        }
        const auto time = result.parsed ? message_time(*result.parsed) : std::nullopt;
        if (time && time != epoch_time) {
            epoch_time = time;
            epoch_start = start;
        }
    }
    const std::uint64_t start = epoch_start.value_or(next);
    file.seek(start);
    return start;
}

bool ReaderThread::EpochCatchUp::ends_with(const std::optional<TimeOfDay>& time,
                                           std::uint64_t position) {
    if (time) {
        if (epoch && *epoch != *time) return true;
        epoch = time;
    }
    return position > limit;
}

ReaderThread::Waited ReaderThread::wait_until(ReplayClock::time_point when) {
    const ReplayControl& control = *_shared.replay;
    ReplayClock& clock = *_shared.clock;
    const unsigned changes = control.changes();
    bool paused = false;
    while (true) {
        if (_stop) return Waited::Stopped;
        if (control.seek_pending()) return Waited::Seek;
        if (control.paused()) {
            paused = true;
            clock.sleep_until(clock.now() + STOP_CHECK_SLICE);
            continue;
        }
        if (paused || control.changes() != changes) return Waited::Changed;
        const auto now = clock.now();
        if (now >= when) return Waited::Due;
        clock.sleep_until(std::min(when, now + STOP_CHECK_SLICE));
    }
}

bool ReaderThread::deliver(ReadResult result) {
    _queues.inqueue.push(std::move(result));
    return run_on_gui([&events = _events] { events.on_message_queued(); });
}

void ReaderThread::publish_counters(const KLTRReader& reader) {
    StreamCounters counters = reader.counters();
    counters.garbage_bytes -= _hunted;
    _shared.counters->publish(counters);
}

void ReaderThread::drain_outqueue(ByteStream& stream) {
    while (auto frame = _queues.outqueue.try_pop()) {
        // A frame that cannot be written is lost with the port: the error ends the connection.
        stream.write(*frame);
    }
}

bool ReaderThread::run_on_gui(std::function<void()> call) {
    const unsigned long number = ++_calls;
    post_call(_gui, [call = std::move(call), handoff = _handoff, number] {
        call();
        handoff->done(number);
    });
    return _handoff->wait(number, _stop);
}

void ReaderThread::post_to_gui(std::function<void()> call) {
    post_call(_gui, std::move(call));
}

}  // namespace orbiscope
