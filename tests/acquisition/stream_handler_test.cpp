// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/stream_handler.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/fake_replay_clock.h"
#include "orbiscope/acquisition/thread_order.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "support/pty_pair.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::FakeReplayClock;
using testing::PtyPair;

constexpr int HANDLER_WAIT_MS = 5000;

// On the object it filters, takes every queued call as it arrives and drops it unrun, saying so:
// a GUI thread that never carries out the reader's calls.
class CallSwallower : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void swallowed();

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MetaCall) return false;
        emit swallowed();
        return true;
    }
};

// The application's side: takes one pair per read event, as the application does, and records
// every event in order.
class RecordingEvents : public QObject, public StreamEvents {
    Q_OBJECT
  public:
    explicit RecordingEvents(MessageQueue<ReadResult>& inqueue) : _inqueue(inqueue) {}

    void on_message_queued() override {
        if (auto item = _inqueue.try_pop()) {
            raws.push_back(*item->raw);
        }
        record("read");
    }
    void on_gnss_eof() override { record("eof"); }
    void on_gnss_timeout() override { record("timeout"); }
    void on_stream_error() override { record("error"); }
    void show_stream_error(const QString& text) override {
        errors.push_back(text);
        emit recorded();
    }

    std::vector<std::string> events;
    std::vector<Bytes> raws;
    std::vector<QString> errors;

  signals:
    void recorded();

  private:
    void record(const std::string& event) {
        events.push_back(event);
        emit recorded();
    }

    MessageQueue<ReadResult>& _inqueue;
};

class StreamHandlerTest : public ::testing::Test {
  protected:
    // Waits until `done()` holds after the events so far.
    template <class Done>
    bool wait_until(Done done) {
        return testing::wait_for(&events, &RecordingEvents::recorded, done, HANDLER_WAIT_MS);
    }
    // Waits until the reader has ended and every call it posted has run.
    void finish() {
        ASSERT_TRUE(handler.join(std::chrono::milliseconds(HANDLER_WAIT_MS)));
        QCoreApplication::processEvents();
    }

    QString write_file(const Bytes& content) {
        const QString path = dir.filePath("recording.log");
        std::ofstream(path.toStdString(), std::ios::binary) << content;
        return path;
    }

    ConnectionSettings file_connection(const QString& path) {
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = path;
        return settings;
    }

    ConnectionSettings serial_connection(const std::string& port, std::optional<double> timeout,
                                         int inactivity) {
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::Serial;
        settings.serial_settings.port = QString::fromStdString(port);
        settings.serial_settings.bpsrate = 115200;
        settings.serial_settings.timeout = timeout;
        settings.inactivity_timeout = inactivity;
        return settings;
    }

    QTemporaryDir dir;
    // One pair of queues for every connection of a test.
    std::shared_ptr<ConnectionQueues> queues = std::make_shared<ConnectionQueues>();
    MessageQueue<ReadResult>& inqueue = queues->inqueue;
    MessageQueue<Bytes>& outqueue = queues->outqueue;
    RecordingEvents events{inqueue};
    std::shared_ptr<FakeReplayClock> clock = std::make_shared<FakeReplayClock>();
    StreamHandler handler{events, events, clock};
};

const Bytes GGA =
    nmea::make_sentence("GNGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const Bytes RMC = nmea::make_sentence("GNRMC,120000,A,4807.038,N,01131.000,E,1.0,54.7,230394,,,A");
const Bytes ZDA = nmea::make_sentence("GNZDA,120000,15,12,2026,00,00");

TEST_F(StreamHandlerTest, FileOfThreeMessagesGivesThreeReadsThenOneEof) {
    handler.start_read_thread(file_connection(write_file(GGA + RMC + ZDA)), queues);
    ASSERT_TRUE(
        wait_until([&] { return !events.events.empty() && events.events.back() == "eof"; }));
    finish();
    EXPECT_EQ(events.events, (std::vector<std::string>{"read", "read", "read", "eof"}));
    EXPECT_EQ(events.raws, (std::vector<Bytes>{GGA, RMC, ZDA}));
}

TEST_F(StreamHandlerTest, EmptyFileGivesEofAtOnce) {
    handler.start_read_thread(file_connection(write_file("")), queues);
    ASSERT_TRUE(wait_until([&] { return !events.events.empty(); }));
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"eof"});
}

TEST_F(StreamHandlerTest, FrameCutShortAtTheEndOfTheFileIsNotDelivered) {
    const Bytes frame = build_frame('s', Bytes(3, '\0'));
    handler.start_read_thread(file_connection(write_file(GGA + frame + frame.substr(0, 7))),
                              queues);
    ASSERT_TRUE(
        wait_until([&] { return !events.events.empty() && events.events.back() == "eof"; }));
    finish();
    EXPECT_EQ(events.raws, (std::vector<Bytes>{GGA, frame}));
    EXPECT_EQ(events.events.back(), "eof");
}

TEST_F(StreamHandlerTest, MissingFileIsAnErrorWithTheSystemText) {
    handler.start_read_thread(file_connection(dir.filePath("absent.log")), queues);
    ASSERT_TRUE(wait_until([&] { return !events.errors.empty(); }));
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"error"});
    EXPECT_TRUE(events.errors.front().contains("No such file or directory"))
        << events.errors.front().toStdString();
}

TEST_F(StreamHandlerTest, MissingSerialPortIsAnErrorNamingThePort) {
    handler.start_read_thread(serial_connection("/dev/orbiscope-no-such-port", 0.1, 0), queues);
    ASSERT_TRUE(wait_until([&] { return !events.errors.empty(); }));
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"error"});
    EXPECT_EQ(events.errors.front(), "/dev/orbiscope-no-such-port: No such file or directory");
}

TEST_F(StreamHandlerTest, SerialMessagesArriveAndQueuedCommandsGoOutInOrderAfterARead) {
    PtyPair pty;
    outqueue.push("first");
    outqueue.push("second");
    outqueue.push("third");
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    EXPECT_EQ(pty.receive(16, 5s), "firstsecondthird");
    EXPECT_TRUE(outqueue.empty());
    pty.send(RMC);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 2; }));
    EXPECT_EQ(events.raws, (std::vector<Bytes>{GGA, RMC}));
    handler.stop_read_thread();
    finish();
    EXPECT_EQ(events.events, (std::vector<std::string>{"read", "read"}));
}

TEST_F(StreamHandlerTest, ACommandQueuedOnASilentLineGoesOutWithoutNewData) {
    // Without an inactivity time-out the reader sleeps through a silent line; the command wakes
    // it, once with the line silent from the start and once after a message. Each command comes
    // a few read time-outs later, when the reader has long gone to sleep.
    constexpr int SETTLE_MS = 300;
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    QTest::qWait(SETTLE_MS);
    queues->queue_command("first");
    EXPECT_EQ(pty.receive(5, 5s), "first");
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    QTest::qWait(SETTLE_MS);
    queues->queue_command("second");
    EXPECT_EQ(pty.receive(6, 5s), "second");
    handler.stop_read_thread();
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"read"});
}

TEST_F(StreamHandlerTest, ReconnectingAtOnceFindsThePortFree) {
    // The port stays locked to a reader until it closes it; a new start must not race it.
    PtyPair pty;
    const std::vector<Bytes> sentences{GGA, RMC, ZDA};
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
        pty.send(sentences[i]);
        ASSERT_TRUE(
            wait_until([&] { return events.raws.size() == i + 1 || !events.errors.empty(); }));
    }
    handler.stop_read_thread();
    finish();
    for (const QString& error : events.errors) ADD_FAILURE() << error.toStdString();
    EXPECT_EQ(events.raws, sentences);
}

TEST_F(StreamHandlerTest, SilentSerialLineEndsWithInactivityTimeout) {
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 1), queues);
    // Twice more: at least one reading began after the move, so the reader has seen it.
    const auto reader_looked_again = [&] {
        return clock->wait_for_readings(clock->readings() + 2, HANDLER_WAIT_MS);
    };
    ASSERT_TRUE(reader_looked_again());
    clock->advance(900ms);
    ASSERT_TRUE(reader_looked_again());
    EXPECT_TRUE(events.events.empty());

    clock->advance(200ms);
    ASSERT_TRUE(wait_until([&] { return !events.events.empty(); }));
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"timeout"});
}

TEST_F(StreamHandlerTest, WithoutInactivityTimeoutASilentLineStaysConnected) {
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    // Far longer than any inactivity time-out; the next message still arrives.
    clock->advance(1h);
    pty.send(RMC);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 2; }));
    EXPECT_EQ(events.events, (std::vector<std::string>{"read", "read"}));
    handler.stop_read_thread();
    finish();
}

TEST_F(StreamHandlerTest, BlockingReadsStillNoticeTheStop) {
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), std::nullopt, 5), queues);
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    handler.stop_read_thread();
    EXPECT_TRUE(handler.join(1s));
    QCoreApplication::processEvents();
    EXPECT_EQ(events.events, std::vector<std::string>{"read"});
}

TEST_F(StreamHandlerTest, AStopWakesTheReaderWaitingForTheGuiThread) {
    // The reader's calls reach a GUI thread that never carries them out: only the stop can end
    // the reader's wait for them.
    QObject stalled_gui;
    auto* swallower = new CallSwallower(&stalled_gui);
    stalled_gui.installEventFilter(swallower);
    QThread gui_thread;
    QObject::connect(&gui_thread, &QThread::finished, &gui_thread, thread_work_done,
                     Qt::DirectConnection);
    stalled_gui.moveToThread(&gui_thread);
    gui_thread.start();
    // Counted on this thread, from the queued signal (a spy would count on the GUI thread).
    int swallowed = 0;
    QObject counting;
    QObject::connect(swallower, &CallSwallower::swallowed, &counting, [&] { ++swallowed; });
    StreamHandler stalled{stalled_gui, events, clock};
    PtyPair pty;
    stalled.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    pty.send(GGA);
    ASSERT_TRUE(testing::wait_for(
        swallower, &CallSwallower::swallowed, [&] { return swallowed == 1; }, HANDLER_WAIT_MS));
    EXPECT_EQ(inqueue.size(), 1u) << "the pair the swallowed call was to take";
    stalled.stop_read_thread();
    EXPECT_TRUE(stalled.join(std::chrono::milliseconds(HANDLER_WAIT_MS)));
    EXPECT_TRUE(events.events.empty());
    gui_thread.quit();
    wait_for_end(gui_thread);
}

TEST_F(StreamHandlerTest, DeviceVanishingMidStreamIsAnError) {
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    pty.close_master();
    ASSERT_TRUE(wait_until([&] { return !events.errors.empty(); }));
    finish();
    EXPECT_EQ(events.events, (std::vector<std::string>{"read", "error"}));
    EXPECT_EQ(events.errors.front(),
              QString::fromStdString(pty.slave_path()) + ": device disconnected");
}

TEST_F(StreamHandlerTest, DeviceVanishingAfterTheStopSaysNothing) {
    PtyPair pty;
    handler.start_read_thread(serial_connection(pty.slave_path(), 0.1, 0), queues);
    pty.send(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    handler.stop_read_thread();
    pty.close_master();
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"read"});
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(StreamHandlerTest, AFifoChosenForAReplayIsRefusedWithoutWaitingForAWriter) {
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    handler.start_read_thread(file_connection(fifo), queues);
    ASSERT_TRUE(wait_until([&] { return !events.errors.empty(); }));
    finish();
    EXPECT_EQ(events.events, std::vector<std::string>{"error"});
    EXPECT_EQ(events.errors.front(), fifo + ": not a regular file");
}

TEST_F(StreamHandlerTest, AStopEndsTheHuntThroughAReplayOfZeros) {
    // Sparse: a terabyte of zeros that takes no disk, and hours to hunt through.
    QFile zeros(dir.filePath("zeros.bin"));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zeros.resize(qint64{1} << 40));
    zeros.close();
    handler.start_read_thread(file_connection(zeros.fileName()), queues);
    // The reader reads the clock twice before its first read, which then hunts.
    ASSERT_TRUE(clock->wait_for_readings(2, HANDLER_WAIT_MS));
    handler.stop_read_thread();
    ASSERT_TRUE(handler.join(std::chrono::milliseconds(HANDLER_WAIT_MS)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.events.empty());
}

// A line that the test holds: the first reader's read on it sticks (as in a driver) until the
// test lets go, and the next reader opens it only to see whether the first one still holds it.
class HeldLine {
  public:
    class Stream : public LiveStream {
      public:
        Stream(HeldLine& line, const StopSignal& stop, bool first)
            : _line(line), _stop(stop), _first(first) {}
        ~Stream() override {
            if (_first) _line.set([](HeldLine& l) { l._held = false; });
        }
        Bytes read(std::size_t n) override {
            if (_first) {
                _line.set([](HeldLine& l) { l._reading = true; });
                _line.wait([](const HeldLine& l) { return l._let_go; });
                return {};
            }
            Bytes taken = _unread.substr(0, n);
            _unread.erase(0, taken.size());
            return taken;
        }
        Bytes readline(std::size_t limit) override { return read(limit); }
        void write(const Bytes&) override {}
        std::optional<double> timeout() const override { return 0.1; }
        void set_timeout(std::optional<double>) override {}
        void wait_for_news(WakeSignal& news, std::optional<std::chrono::milliseconds>) override {
            if (_first || !_unread.empty()) return;
            pollfd handles[] = {{_stop.poll_handle(), POLLIN, 0}, {news.poll_handle(), POLLIN, 0}};
            if (poll(handles, 2, -1) > 0 && handles[1].revents != 0) news.clear();
        }

      private:
        HeldLine& _line;
        const StopSignal& _stop;
        const bool _first;
        Bytes _unread = GGA;
    };

    LiveStreamFactory opener() {
        return [this](const ConnectionSettings&, const StopSignal& stop) {
            std::unique_ptr<LiveStream> stream;
            set([&](HeldLine& l) {
                if (l._opened++ > 0) l._opened_while_held = l._held;
                stream = std::make_unique<Stream>(l, stop, l._opened == 1);
                if (l._opened == 1) l._held = true;
            });
            return stream;
        };
    }
    void wait_until_reading() {
        wait([](const HeldLine& l) { return l._reading; });
    }
    void let_go() {
        set([](HeldLine& l) { l._let_go = true; });
    }
    bool opened_while_held() {
        bool held = false;
        set([&](HeldLine& l) { held = l._opened_while_held; });
        return held;
    }

    static inline const Bytes GGA =
        nmea::make_sentence("GNGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

  private:
    template <class Change>
    void set(Change change) {
        {
            std::lock_guard lock(_mutex);
            change(*this);
        }
        _changed.notify_all();
    }
    template <class Done>
    void wait(Done done) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return done(*this); });
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    int _opened = 0;
    bool _held = false;
    bool _reading = false;
    bool _let_go = false;
    bool _opened_while_held = false;
};

TEST_F(StreamHandlerTest, ReconnectingWhileTheOldReaderHoldsThePortKeepsTheWindowRunning) {
    HeldLine line;
    ConnectionSettings settings;
    settings.open_stream = line.opener();
    handler.start_read_thread(settings, queues);
    line.wait_until_reading();
    // The old reader lets go only when this thread's event loop gets to run.
    QTimer::singleShot(0, [&line] { line.let_go(); });
    handler.start_read_thread(settings, queues);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    EXPECT_FALSE(line.opened_while_held());
    handler.stop_read_thread();
    finish();
}

// A silent line read with a time-out of 0: every read comes back empty at once. The test learns
// whether the reader went to sleep on it, or read on and on (a spin).
class SilentLineWithoutTimeout : public LiveStream {
  public:
    // Far more reads than a reader that sleeps would make.
    static constexpr int SPINNING = 100000;

    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        int reads = 0;
        bool slept = false;
    };

    SilentLineWithoutTimeout(Seen& seen, const StopSignal& stop) : _seen(seen), _stop(stop) {}
    Bytes read(std::size_t) override {
        note([](Seen& seen) { ++seen.reads; });
        return {};
    }
    Bytes readline(std::size_t limit) override { return read(limit); }
    void write(const Bytes&) override {}
    std::optional<double> timeout() const override { return 0.0; }
    void set_timeout(std::optional<double>) override {}
    void wait_for_news(WakeSignal&, std::optional<std::chrono::milliseconds>) override {
        note([](Seen& seen) { seen.slept = true; });
        pollfd stop{_stop.poll_handle(), POLLIN, 0};
        poll(&stop, 1, -1);
    }

  private:
    template <class Change>
    void note(Change change) {
        {
            std::lock_guard lock(_seen.mutex);
            change(_seen);
        }
        _seen.changed.notify_all();
    }

    Seen& _seen;
    const StopSignal& _stop;
};

TEST_F(StreamHandlerTest, AReadTimeOutOfZeroSleepsOnASilentLineInsteadOfSpinning) {
    for (const int inactivity : {0, 5}) {
        SCOPED_TRACE(inactivity);
        SilentLineWithoutTimeout::Seen seen;
        ConnectionSettings settings = serial_connection("", 0.0, inactivity);
        settings.open_stream = [&seen](const ConnectionSettings&, const StopSignal& stop) {
            return std::make_unique<SilentLineWithoutTimeout>(seen, stop);
        };
        handler.start_read_thread(settings, queues);
        {
            std::unique_lock lock(seen.mutex);
            seen.changed.wait_for(lock, std::chrono::milliseconds(HANDLER_WAIT_MS), [&] {
                return seen.slept || seen.reads >= SilentLineWithoutTimeout::SPINNING;
            });
            EXPECT_TRUE(seen.slept);
            EXPECT_LE(seen.reads, 2);
        }
        handler.stop_read_thread();
        finish();
    }
}

// A live line the test feeds piece by piece. Between two pieces lies a read time-out: a read that
// runs past the end of a piece comes back short. Once every piece is read, a read waits for the
// test: for its next piece, for a tick (a time-out the test lets happen) or for the stop. The test
// learns how often the reader has come to wait.
class FedLine {
  public:
    class Stream : public LiveStream {
      public:
        Stream(FedLine& line, const StopSignal& stop) : _line(line), _stop(stop) {}
        Bytes read(std::size_t n) override { return _line.take(n, false, _stop); }
        Bytes read_some(std::size_t n) override { return _line.take(n, false, _stop); }
        Bytes readline(std::size_t limit) override { return _line.take(limit, true, _stop); }
        void write(const Bytes&) override {}
        std::optional<double> timeout() const override { return 0.1; }
        void set_timeout(std::optional<double>) override {}
        void wait_for_news(WakeSignal& news, std::optional<std::chrono::milliseconds>) override {
            _line.wait_for_news(news, _stop);
        }

      private:
        FedLine& _line;
        const StopSignal& _stop;
    };

    // The reader ends before the line goes, even when a test fails half way.
    explicit FedLine(StreamHandler& reader) : _reader(reader) {}
    ~FedLine() {
        _reader.stop_read_thread();
        _reader.join(std::chrono::milliseconds(HANDLER_WAIT_MS));
    }

    LiveStreamFactory opener() {
        return [this](const ConnectionSettings&, const StopSignal& stop) {
            return std::make_unique<Stream>(*this, stop);
        };
    }
    void give(Bytes piece) {
        change([&] { _pieces.push_back(std::move(piece)); });
    }
    void tick() {
        change([&] { ++_ticks; });
    }
    // Until the reader has come to wait `count` times in all; false after `timeout`.
    bool wait_for_waits(int count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        return _waited.wait_for(lock, timeout, [&] { return _waits >= count; });
    }

  private:
    template <class Change>
    void change(Change apply) {
        {
            std::lock_guard lock(_mutex);
            apply();
        }
        _wake.ring();
    }

    Bytes take(std::size_t n, bool line, const StopSignal& stop) {
        std::unique_lock lock(_mutex);
        if (_pieces.empty()) {
            if (!wait(lock, stop, [&] { return !_pieces.empty() || _ticks > 0; })) return {};
            if (_pieces.empty()) {
                --_ticks;
                return {};
            }
        }
        Bytes& piece = _pieces.front();
        if (piece.empty()) {
            _pieces.pop_front();  // the time-out after it
            return {};
        }
        std::size_t size = std::min(n, piece.size());
        if (line)
            size = std::min(size, piece.find('\n') == Bytes::npos ? size : piece.find('\n') + 1);
        Bytes taken = piece.substr(0, size);
        piece.erase(0, size);
        return taken;
    }
    void wait_for_news(WakeSignal& news, const StopSignal& stop) {
        std::unique_lock lock(_mutex);
        if (_pieces.empty())
            wait(
                lock, stop, [&] { return !_pieces.empty() || _ticks > 0; }, &news);
    }
    // Waits, the lock let go meanwhile, until `done` holds, the stop is set or `news` rings;
    // false for the stop.
    template <class Done>
    bool wait(std::unique_lock<std::mutex>& lock, const StopSignal& stop, Done done,
              WakeSignal* news = nullptr) {
        ++_waits;
        _waited.notify_all();
        while (!done()) {
            if (stop) return false;
            lock.unlock();
            pollfd handles[] = {{stop.poll_handle(), POLLIN, 0},
                                {_wake.poll_handle(), POLLIN, 0},
                                {news ? news->poll_handle() : -1, POLLIN, 0}};
            poll(handles, 3, -1);
            if (handles[1].revents != 0) _wake.clear();
            lock.lock();
            if (news && handles[2].revents != 0) {
                news->clear();
                return true;
            }
        }
        return true;
    }

    StreamHandler& _reader;
    std::mutex _mutex;
    std::condition_variable _waited;
    std::deque<Bytes> _pieces;  // a piece that has been read to its end waits for its time-out
    int _ticks = 0;
    int _waits = 0;
    WakeSignal _wake;
};

TEST_F(StreamHandlerTest, AMessageSplitByAReadTimeOutArrivesWhole) {
    const Bytes frame = build_frame('s', Bytes(3, '\0'));
    FedLine line(handler);
    for (const Bytes& piece : {frame.substr(0, 5), Bytes(frame.substr(5)) + GGA.substr(0, 10),
                               GGA.substr(10), RMC.substr(0, 1), RMC.substr(1)})
        line.give(piece);
    ConnectionSettings settings;
    settings.open_stream = line.opener();
    handler.start_read_thread(settings, queues);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 3; }));
    EXPECT_EQ(events.raws, (std::vector<Bytes>{frame, GGA, RMC}));
    EXPECT_EQ(handler.counters()->snapshot().garbage_bytes, 0u);
    handler.stop_read_thread();
    finish();
}

TEST_F(StreamHandlerTest, APieceWhoseRestNeverComesEndsAsGarbageAfterSomeSeconds) {
    FedLine line(handler);
    const Bytes piece = GGA.substr(0, 10);
    line.give(piece);
    ConnectionSettings settings;
    settings.open_stream = line.opener();
    handler.start_read_thread(settings, queues);
    const auto garbage = [&] { return handler.counters()->snapshot().garbage_bytes; };
    // The reader took the piece, timed out in it and waits for its rest.
    ASSERT_TRUE(line.wait_for_waits(1, 5s));
    // Silence for less than the wait: the piece is kept.
    clock->advance(4s);
    line.tick();
    ASSERT_TRUE(line.wait_for_waits(2, 5s));
    EXPECT_EQ(garbage(), 0u);
    // The silence goes on past it: the piece is given up, and the reader waits for news.
    clock->advance(2s);
    line.tick();
    ASSERT_TRUE(line.wait_for_waits(3, 5s));
    EXPECT_EQ(garbage(), piece.size());
    line.give(GGA);
    ASSERT_TRUE(wait_until([&] { return events.raws.size() == 1; }));
    EXPECT_EQ(events.raws, std::vector<Bytes>{GGA});
    EXPECT_EQ(garbage(), piece.size());
    handler.stop_read_thread();
    finish();
}

TEST_F(StreamHandlerTest, StopWithoutThreadIsHarmlessAndANewStartRunsAfresh) {
    handler.stop_read_thread();
    handler.start_read_thread(file_connection(write_file(GGA)), queues);
    ASSERT_TRUE(wait_until([&] { return events.events.size() == 2; }));
    handler.start_read_thread(file_connection(write_file(RMC)), queues);
    ASSERT_TRUE(wait_until([&] { return events.events.size() == 4; }));
    finish();
    EXPECT_EQ(events.raws, (std::vector<Bytes>{GGA, RMC}));
}

}  // namespace
}  // namespace orbiscope

#include "stream_handler_test.moc"
