// SPDX-License-Identifier: GPL-3.0-or-later
// A replayed file paced by the recording's own time on a fake clock: speeds, the least gap
// after each read, pause, seek (also while paused) and the end of the file after a seek.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>

#include "acquisition/fake_replay_clock.h"
#include "orbiscope/acquisition/replay_pacer.h"
#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using time_point = ReplayClock::time_point;
using testing::FakeReplayClock;

constexpr int WAIT_MS = 10000;
constexpr int EPOCHS = 11;  // 12:00:00 to 12:00:10: a 10-second recording

struct Delivery {
    time_point at;
    Bytes raw;
};

// The application's side: one pair per read event, each with the fake time it arrived at; a test
// may act on each read while the reader waits for it.
class TimedEvents : public QObject, public StreamEvents {
    Q_OBJECT
  public:
    TimedEvents(MessageQueue<ReadResult>& inqueue, const ReplayClock& clock)
        : _inqueue(inqueue), _clock(clock) {}

    void on_message_queued() override {
        if (auto item = _inqueue.try_pop()) {
            reads.push_back({_clock.now(), *item->raw});
        }
        record("read");
        if (on_read) on_read(reads.size());
    }
    void on_gnss_eof() override { record("eof"); }
    void on_gnss_timeout() override { record("timeout"); }
    void on_stream_error() override { record("error"); }
    void show_stream_error(const QString&) override {}
    void on_replay_seek() override { record("seek"); }
    void on_replay_caught_up() override { record("caught up"); }

    std::vector<std::string> events;
    std::vector<Delivery> reads;
    std::function<void(std::size_t reads_so_far)> on_read;

  signals:
    void recorded();

  private:
    void record(const std::string& event) {
        events.push_back(event);
        emit recorded();
    }

    MessageQueue<ReadResult>& _inqueue;
    const ReplayClock& _clock;
};

std::string two(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Each epoch: a timed GGA, an untimed GSV and a timed RMC.
std::vector<Bytes> epoch(int second) {
    const std::string time = "1200" + two(second);
    return {nmea::make_sentence("GNGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"),
            nmea::make_sentence("GPGSV,1,1,01,02,45,100,40"),
            nmea::make_sentence("GNRMC," + time + ",A,4807.038,N,01131.000,E,0.0,0.0,151226,,,A")};
}

std::vector<Bytes> recording() {
    std::vector<Bytes> sentences;
    for (int second = 0; second < EPOCHS; ++second)
        for (Bytes& sentence : epoch(second)) sentences.push_back(std::move(sentence));
    return sentences;
}

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream out(path().toStdString(), std::ios::binary);
        for (const Bytes& sentence : sentences) out << sentence;
    }

    QString path() const { return dir.filePath("recording.log"); }

    void start(double speed) {
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = path();
        settings.replay_speed = speed;
        handler.start_read_thread(settings, queues);
    }

    void run_to_the_end() {
        ASSERT_TRUE(testing::wait_for(
            &events, &TimedEvents::recorded,
            [&] { return !events.events.empty() && events.events.back() == "eof"; }, WAIT_MS));
        ASSERT_TRUE(handler.join(std::chrono::milliseconds(WAIT_MS)));
        QCoreApplication::processEvents();
    }

    // Starts at x1 and pauses while the reader waits for the first message to be handled.
    std::shared_ptr<ReplayControl> start_paused_after_the_first_read() {
        events.on_read = [&](std::size_t reads) {
            if (reads == 1) handler.replay()->set_paused(true);
        };
        start(1.0);
        EXPECT_TRUE(testing::wait_for(
            &events, &TimedEvents::recorded, [&] { return events.reads.size() == 1; }, WAIT_MS));
        return handler.replay();
    }

    // Where each sentence starts, and the file's size last (the GSV sentences are alike, so no
    // search will do).
    std::vector<std::size_t> sentence_starts() const {
        std::vector<std::size_t> starts{0};
        for (const Bytes& sentence : sentences) starts.push_back(starts.back() + sentence.size());
        return starts;
    }

    // Seconds on the fake clock from the first delivery to the given one.
    double since_first(std::size_t index) const {
        return std::chrono::duration<double>(events.reads.at(index).at - events.reads.front().at)
            .count();
    }

    QTemporaryDir dir;
    const std::vector<Bytes> sentences = recording();
    std::shared_ptr<FakeReplayClock> clock = std::make_shared<FakeReplayClock>();
    // One pair of queues for every connection of a test.
    std::shared_ptr<ConnectionQueues> queues = std::make_shared<ConnectionQueues>();
    TimedEvents events{queues->inqueue, *clock};
    StreamHandler handler{events, events, clock};
};

TEST_F(Replay, EachEpochComesAtTheRecordingsPaceAndEveryReadKeepsTheLeastGap) {
    struct Case {
        const char* name;
        double speed;
        double epoch_seconds;  // between the first messages of two epochs
    };
    const double gap = std::chrono::duration<double>(FILEREAD_INTERVAL).count();
    for (const Case& c : {Case{"x1", 1.0, 1.0}, Case{"x2", 2.0, 0.5}, Case{"x10", 10.0, 0.1},
                          Case{"max", REPLAY_MAX, 3 * gap}}) {
        SCOPED_TRACE(c.name);
        events.reads.clear();
        events.events.clear();
        start(c.speed);
        run_to_the_end();
        ASSERT_EQ(events.reads.size(), sentences.size());
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            EXPECT_EQ(events.reads[i].raw, sentences[i]);
            if (i > 0) {
                EXPECT_GE(events.reads[i].at - events.reads[i - 1].at, FILEREAD_INTERVAL);
            }
        }
        // A 10-second recording takes 10 s at x1, 1 s at x10.
        for (int second = 1; second < EPOCHS; ++second)
            EXPECT_NEAR(since_first(3 * second), second * c.epoch_seconds, 1e-6) << second;
        EXPECT_EQ(events.events.back(), "eof");
    }
}

TEST_F(Replay, APauseStopsTheReadsUntilItEnds) {
    const std::shared_ptr<ReplayControl> control = start_paused_after_the_first_read();
    ASSERT_EQ(events.reads.size(), 1u);
    // The paused reader goes on checking its controls, and the fake clock with it, for a
    // minute of the recording's pace: nothing more comes.
    const auto paused_at = events.reads.front().at;
    ASSERT_TRUE(clock->wait_past(paused_at + 60s, WAIT_MS));
    QCoreApplication::processEvents();
    EXPECT_EQ(events.reads.size(), 1u);

    control->set_paused(false);
    run_to_the_end();
    ASSERT_EQ(events.reads.size(), sentences.size());
    EXPECT_GT(events.reads[3].at - paused_at, 60s);
    // After the pause the recording's pace resumes: one second between epochs at x1.
    for (int second = 2; second < EPOCHS; ++second)
        EXPECT_NEAR(std::chrono::duration<double>(events.reads[3 * second].at -
                                                  events.reads[3 * second - 3].at)
                        .count(),
                    1.0, 1e-6);
}

TEST_F(Replay, ASeekGoesOnFromTheStartOfTheEpochThereToTheEndOfTheFile) {
    const std::vector<std::size_t> starts = sentence_starts();
    const std::size_t size = starts.back();
    // Into the GSV sentence of the sixth epoch: the replay goes on from that epoch's GGA.
    const std::size_t offset = starts[3 * 5 + 1] + 5;
    const std::size_t first_whole = 3 * 5;

    std::optional<TimeOfDay> time_after_seek;
    events.on_read = [&](std::size_t reads) {
        if (reads == 1) handler.replay()->seek(offset);
        if (reads == 2) time_after_seek = handler.replay()->progress().time;
    };
    start(1.0);
    run_to_the_end();

    const std::vector<Bytes> after(sentences.begin() + static_cast<std::ptrdiff_t>(first_whole),
                                   sentences.end());
    ASSERT_EQ(events.reads.size(), 1 + after.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(events.reads[1 + i].raw, after[i]);
    EXPECT_EQ(events.events[1], "seek");
    EXPECT_EQ(events.events.back(), "eof");
    // The replay's time is that of the epoch sought, then the last one.
    EXPECT_EQ(time_after_seek, (TimeOfDay{12, 0, 5, 0}));
    const auto progress = handler.replay()->progress();
    EXPECT_EQ(progress.position, size);
    EXPECT_EQ(progress.size, size);
    EXPECT_EQ(progress.time, (TimeOfDay{12, 0, 10, 0}));
    // The bytes hunted through after the seek are no garbage of the stream.
    EXPECT_EQ(handler.counters()->snapshot().garbage_bytes, 0u);
}

// A recording without times has no epochs to go back to: a seek goes on from the first whole
// message after the place.
TEST_F(Replay, ASeekInARecordingWithoutTimesGoesOnFromTheNextWholeMessage) {
    std::vector<Bytes> untimed;
    for (int n = 1; n <= 12; ++n)
        untimed.push_back(nmea::make_sentence("GPGSV,1,1,01," + two(n) + ",45,100,40"));
    {
        std::ofstream out(path().toStdString(), std::ios::binary | std::ios::trunc);
        for (const Bytes& sentence : untimed) out << sentence;
    }
    const std::size_t offset = untimed[0].size() * 5 + 3;  // into the sixth sentence
    events.on_read = [&](std::size_t reads) {
        if (reads == 1) handler.replay()->seek(offset);
    };
    start(1.0);
    run_to_the_end();
    ASSERT_EQ(events.reads.size(), 1 + untimed.size() - 6);
    EXPECT_EQ(events.reads[0].raw, untimed[0]);
    for (std::size_t i = 6; i < untimed.size(); ++i)
        EXPECT_EQ(events.reads[1 + i - 6].raw, untimed[i]);
}

// While paused, a seek hands over the whole epoch the new place lies in, so the displays show the
// recording's state there; the first message of the next epoch waits for the pause to end.
TEST_F(Replay, ASeekWhilePausedHandsOverTheEpochFoundThereAndWaits) {
    const std::vector<std::size_t> starts = sentence_starts();
    struct Case {
        const char* name;
        std::size_t offset;
        std::size_t first, count;  // the sentences handed over
        TimeOfDay time;            // the replay's time then
    };
    const Case cases[] = {
        {"into the sixth epoch's GSV", starts[3 * 5 + 1] + 5, 3 * 5, 3, {12, 0, 5, 0}},
        {"the start of the third epoch", starts[3 * 2], 3 * 2, 3, {12, 0, 2, 0}},
        {"the start of the fifth epoch's RMC", starts[3 * 4 + 2], 3 * 4, 3, {12, 0, 4, 0}},
        {"the last byte of the fourth epoch", starts[3 * 4] - 1, 3 * 3, 3, {12, 0, 3, 0}},
        {"into the eighth epoch's GGA", starts[3 * 7] + 1, 3 * 7, 3, {12, 0, 7, 0}},
    };

    const std::shared_ptr<ReplayControl> control = start_paused_after_the_first_read();
    ASSERT_EQ(events.reads.size(), 1u);
    int caught_up = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = events.reads.size();
        control->seek(c.offset);
        ++caught_up;
        ASSERT_TRUE(testing::wait_for(
            &events, &TimedEvents::recorded,
            [&] { return std::ranges::count(events.events, "caught up") == caught_up; }, WAIT_MS));
        // Nothing more comes while the pause lasts, a minute of the recording's pace.
        ASSERT_TRUE(clock->wait_past(clock->time() + 60s, WAIT_MS));
        QCoreApplication::processEvents();
        ASSERT_EQ(events.reads.size(), before + c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(events.reads[before + i].raw, sentences[c.first + i]) << i;
        EXPECT_EQ(control->progress().time, c.time);
        EXPECT_EQ(control->progress().position, starts[c.first + c.count]);
    }

    // The pause ends: the rest of the file from the next epoch on, at the recording's pace.
    const std::size_t before = events.reads.size();
    control->set_paused(false);
    run_to_the_end();
    const std::size_t rest = sentences.size() - (3 * 7 + 3);
    ASSERT_EQ(events.reads.size(), before + rest);
    EXPECT_EQ(events.reads[before].raw, sentences[3 * 8]);
    EXPECT_NEAR(
        std::chrono::duration<double>(events.reads[before + 6].at - events.reads[before + 3].at)
            .count(),
        1.0, 1e-6);
}

TEST(ReplayPacer, DueTimes) {
    using Time = std::optional<TimeOfDay>;
    struct Step {
        double now_s;
        Time time;
        double due_s;
    };
    struct Case {
        const char* name;
        double speed;
        std::vector<Step> steps;
    };
    const TimeOfDay t0{12, 0, 0, 0}, t1{12, 0, 1, 0}, t2{12, 0, 2, 0}, t30{12, 0, 30, 0};
    const std::vector<Case> cases = {
        {"x1 from the first timed message", 1.0, {{5, t0, 5}, {5.1, t1, 6}, {5.2, t2, 7}}},
        {"untimed messages at once", 2.0, {{0, t0, 0}, {0.1, {}, 0.1}, {0.2, t2, 1}}},
        {"late is due at once, the pace holds", 1.0, {{0, t0, 0}, {3, t1, 1}, {3, t2, 2}}},
        {"a step back starts over", 1.0, {{0, t1, 0}, {1, t0, 1}, {1.5, t1, 2}}},
        {"a long gap is not waited through", 1.0, {{0, t0, 0}, {1, t30, 1}}},
        {"max speed never waits", REPLAY_MAX, {{0, t0, 0}, {0.1, t1, 0.1}, {0.2, t2, 0.2}}},
        {"across midnight",
         1.0,
         {{0, TimeOfDay{23, 59, 59, 0}, 0}, {0.5, TimeOfDay{0, 0, 0, 0}, 1}}},
    };
    const auto at = [](double seconds) {
        return time_point{} + std::chrono::duration_cast<time_point::duration>(
                                  std::chrono::duration<double>(seconds));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayPacer pacer;
        for (const Step& step : c.steps)
            EXPECT_EQ(pacer.due(at(step.now_s), c.speed, step.time), at(step.due_s)) << step.due_s;
    }
}

TEST(ReplayPacer, ARestartCountsFromTheLastMessageAForgetFromTheNext) {
    const auto at = [](int ms) { return time_point{} + std::chrono::milliseconds(ms); };
    ReplayPacer pacer;
    EXPECT_EQ(pacer.due(at(0), 1.0, TimeOfDay{12, 0, 0, 0}), at(0));
    pacer.restart();  // a pause ended at 60 s
    EXPECT_EQ(pacer.due(at(60000), 1.0, TimeOfDay{12, 0, 1, 0}), at(61000));
    pacer.forget();  // a seek
    EXPECT_EQ(pacer.due(at(62000), 1.0, TimeOfDay{12, 0, 1, 0}), at(62000));
    EXPECT_EQ(pacer.due(at(62000), 1.0, TimeOfDay{12, 0, 2, 0}), at(63000));
}

}  // namespace
}  // namespace orbiscope

#include "replay_test.moc"
