#include "orbiscope/acquisition/reader_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "orbiscope/acquisition/serial_stream.h"
#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope {

namespace {

using std::chrono::steady_clock;

// How often a wait for the GUI thread looks at the stop signal.
constexpr std::chrono::milliseconds STOP_CHECK_SLICE{20};

// Replay reads follow a schedule of one read per FILEREAD_INTERVAL. A sleep that wakes late (the
// system's sleeps overshoot by a tenth of a millisecond or more) is made up by the next reads,
// but never by more than 10 ms (50 reads), so a long stall is not followed by a long burst; each
// read still waits for the GUI to handle the message before the next.
constexpr auto FILEREAD_CATCH_UP = 50 * FILEREAD_INTERVAL;

// Set on the GUI thread once a queued call has run; shared with that call, which may outlive a
// reader that stopped waiting for it.
class Completion {
  public:
    void set() {
        {
            std::lock_guard lock(_mutex);
            _done = true;
        }
        _changed.notify_all();
    }

    // Waits until set; false when the stop signal came first.
    bool wait(const std::atomic_bool& stop) {
        std::unique_lock lock(_mutex);
        while (!_done) {
            if (stop) return false;
            _changed.wait_for(lock, STOP_CHECK_SLICE);
        }
        return true;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _done = false;
};

}  // namespace

ReaderThread::ReaderThread(ConnectionSettings settings, QObject& gui, StreamEvents& events,
                           MessageQueue<ReadResult>& inqueue, MessageQueue<Bytes>& outqueue)
    : _settings(std::move(settings)),
      _gui(gui),
      _events(events),
      _inqueue(inqueue),
      _outqueue(outqueue) {}

void ReaderThread::run() {
    try {
        Outcome outcome;
        {
            // The stream closes at the end of this block, whichever way the loop ends.
            std::unique_ptr<ByteStream> stream;
            if (_settings.conntype == ConnectionKind::Serial)
                stream = std::make_unique<SerialStream>(_settings.serial_settings, _stop);
            else
                stream = std::make_unique<FileStream>(_settings.in_filepath.toStdString());
            outcome = read_loop(*stream);
        }
        if (outcome == Outcome::Stopped || !claim_stop()) return;
        if (outcome == Outcome::EndOfFile)
            post_to_gui([&events = _events] { events.on_gnss_eof(); });
        else
            post_to_gui([&events = _events] { events.on_gnss_timeout(); });
    } catch (const std::exception& error) {
        // After a stop request the port may fail as it goes away: that is no news to the user.
        if (!claim_stop()) return;
        post_to_gui([&events = _events, text = QString::fromStdString(error.what())] {
            events.on_stream_error();
            events.show_stream_error(text);
        });
    }
}

ReaderThread::Outcome ReaderThread::read_loop(ByteStream& stream) {
    const bool is_file = _settings.conntype == ConnectionKind::File;
    const std::chrono::seconds inactivity{_settings.inactivity_timeout};
    KLTRReader reader(stream, nmea::parse_message);
    auto last_data = steady_clock::now();
    auto next_file_read = steady_clock::now();

    while (!_stop) {
        // Replay gives the GUI room between messages; sleeping keeps the core free.
        if (is_file) std::this_thread::sleep_until(next_file_read);

        ReadResult result = reader.read();
        if (_stop) break;
        if (result.raw) {
            _inqueue.push(std::move(result));
            if (!run_on_gui([&events = _events] { events.on_gnss_read(); })) break;
            last_data = steady_clock::now();
        } else if (is_file) {
            return Outcome::EndOfFile;
        } else if (inactivity.count() > 0 && steady_clock::now() - last_data > inactivity) {
            return Outcome::Inactivity;
        }

        if (is_file) {
            next_file_read = std::max(next_file_read + FILEREAD_INTERVAL,
                                      steady_clock::now() - FILEREAD_CATCH_UP);
            // Let the GUI thread draw what the last message changed before the next one comes.
            if (!run_on_gui([] {})) break;
        } else {
            drain_outqueue(stream);
        }
    }
    return Outcome::Stopped;
}

void ReaderThread::drain_outqueue(ByteStream& stream) {
    while (auto frame = _outqueue.try_pop()) {
        // A frame that cannot be written is lost with the port: the error ends the connection.
        stream.write(*frame);
        _outqueue.task_done();
    }
}

bool ReaderThread::run_on_gui(std::function<void()> call) {
    auto completion = std::make_shared<Completion>();
    QMetaObject::invokeMethod(
        &_gui,
        [call = std::move(call), completion] {
            call();
            completion->set();
        },
        Qt::QueuedConnection);
    return completion->wait(_stop);
}

void ReaderThread::post_to_gui(std::function<void()> call) {
    QMetaObject::invokeMethod(&_gui, std::move(call), Qt::QueuedConnection);
}

}  // namespace orbiscope
