// SPDX-License-Identifier: GPL-3.0-or-later
// The receiving end of the reader thread: read events, console rows, the refresh throttle, the
// end-of-stream events, and the refresh and clear loops over the frames' hooks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <thread>

#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"
#include "support/session_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::child;

class TextMessage : public Message {
  public:
    explicit TextMessage(std::string text) : _text(std::move(text)) {}
    std::string str() const override { return _text; }

  private:
    std::string _text;
};

MessagePtr message(const std::string& text) {
    return std::make_shared<TextMessage>(text);
}

class AppEvents : public ::testing::Test {
  protected:
    // A connection whose reader waits on a silent line: the tests play its events.
    AppEvents() { testing::open_serial(h.app->session, line); }

    MessageQueue<ReadResult>& inqueue() { return h.app->session.queues()->inqueue; }

    // Puts stand-ins that only log their calls in place of each registered widget's functions,
    // where it has them. The console's takes the rows it is handed, as the console does.
    void record_hooks() {
        for (WidgetEntry& entry : h.app->widget_state.state) {
            const QString name = entry.name;
            if (entry.init) entry.init = [this, name](App&) { log << name + ".init"; };
            if (entry.clear) entry.clear = [this, name](App&) { log << name + ".clear"; };
            if (!entry.refresh) continue;
            if (name == WDGCONSOLE) {
                entry.refresh = [this, name](App&, ConsoleRows& rows) {
                    log << QStringLiteral("%1.refresh(%2 rows)").arg(name).arg(rows.size());
                    rows.clear();
                };
            } else {
                entry.refresh = [this, name](App&, ConsoleRows&) { log << name + ".refresh"; };
            }
        }
    }

    void read(const std::string& text) {
        inqueue().push({Bytes(text), message(text)});
        h.app->session.on_message_queued();
    }

    testing::PtyPair line;
    AppHarness h;
    QStringList log;
};

TEST_F(AppEvents, ReadEventTakesExactlyOneItem) {
    inqueue().push({Bytes("a"), message("a")});
    inqueue().push({Bytes("b"), message("b")});
    h.app->session.on_message_queued();
    EXPECT_EQ(inqueue().size(), 1u);
    ASSERT_EQ(h.app->console_rows().size(), 1u);
    EXPECT_EQ(h.app->console_rows()[0].first, "a");
    h.app->session.on_message_queued();
    EXPECT_TRUE(inqueue().empty());
    h.app->session.on_message_queued();  // empty queue: nothing happens
    EXPECT_EQ(h.app->console_rows().size(), 2u);
}

// The user pressed STOP while the reader's events were on their way: what was read is still
// shown, before anything of the next connection.
TEST_F(AppEvents, ReadEventsPostedBeforeTheConnectionClosedAreStillHandled) {
    inqueue().push({Bytes("late"), message("late")});
    h.app->session.close();
    testing::PtyPair second_line;
    testing::open_serial(h.app->session, second_line);
    inqueue().push({Bytes("next"), message("next")});
    h.app->session.on_message_queued();
    h.app->session.on_message_queued();
    h.app->session.on_message_queued();  // one event too many finds nothing
    ASSERT_EQ(h.app->console_rows().size(), 2u);
    EXPECT_EQ(h.app->console_rows()[0].first, "late");
    EXPECT_EQ(h.app->console_rows()[1].first, "next");
}

TEST_F(AppEvents, IncompleteItemsAreTakenAndDropped) {
    inqueue().push({std::nullopt, message("x")});
    inqueue().push({Bytes("$GPXXX,bad"), nullptr});
    h.app->session.on_message_queued();
    h.app->session.on_message_queued();
    EXPECT_TRUE(h.app->console_rows().empty());
    EXPECT_TRUE(inqueue().empty());
}

TEST_F(AppEvents, ReaderThreadPostsReadEventsThroughTheQueue) {
    std::thread reader([&] {
        for (int i = 0; i < 3; ++i) {
            inqueue().push({Bytes(1, char('0' + i)), message("m")});
            QMetaObject::invokeMethod(&h.app->session, "on_message_queued", Qt::QueuedConnection);
        }
    });
    reader.join();
    ASSERT_TRUE(testing::wait_for_session(h.app->session,
                                          [&] { return h.app->console_rows().size() == 3u; }));
    EXPECT_EQ(h.app->console_rows()[2].first, "2");
}

TEST_F(AppEvents, ConsoleRowsAreGatheredOnlyWhileTheConsoleIsVisible) {
    h.app->widget_toggle("Console");
    read("hidden");
    EXPECT_TRUE(h.app->console_rows().empty());
    h.app->widget_toggle("Console");
    read("shown");
    ASSERT_EQ(h.app->console_rows().size(), 1u);
    EXPECT_EQ(h.app->console_rows()[0].first, "shown");
}

TEST_F(AppEvents, RefreshIsThrottledByTheUpdateInterval) {
    record_hooks();
    read("first");  // no time has passed since start-up
    EXPECT_TRUE(log.isEmpty());
    h.clock->advance(50ms);
    read("second");  // exactly the interval: not yet
    EXPECT_TRUE(log.isEmpty());
    h.clock->advance(1ms);
    read("third");
    EXPECT_EQ(log, (QStringList{"Banner.refresh", "Sky View.refresh", "Levels.refresh",
                                "Scatter Plot.refresh", "Console.refresh(3 rows)"}));
    EXPECT_TRUE(h.app->console_rows().empty());
    log.clear();
    h.clock->advance(10ms);
    read("fourth");  // within the interval of the last refresh
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(h.app->console_rows().size(), 1u);
}

// The rest of an epoch comes within the interval of the refresh its first message made: it is
// shown when that interval ends, not with the next epoch.
TEST_F(AppEvents, HeldBackRefreshIsMadeWhenTheIntervalEnds) {
    record_hooks();
    h.app->configuration.set(setting::GUI_INTERVAL, 1.0);
    auto* held = h.app->findChild<QTimer*>("held_redraw_timer");
    ASSERT_NE(held, nullptr);
    const QStringList refresh = {"Banner.refresh", "Sky View.refresh", "Levels.refresh",
                                 "Scatter Plot.refresh", "Console.refresh(2 rows)"};
    h.clock->advance(2s);
    read("RMC");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_FALSE(held->isActive()) << "nothing held back yet";
    log.clear();
    h.clock->advance(100ms);
    read("GGA");
    h.clock->advance(200ms);
    read("GSV");
    EXPECT_TRUE(log.isEmpty());
    ASSERT_TRUE(held->isActive());
    EXPECT_TRUE(held->isSingleShot());
    EXPECT_EQ(held->interval(), 900) << "counted from the first message held back";

    h.clock->advance(700ms);  // the interval ends
    QSignalSpy fired(held, &QTimer::timeout);
    held->start(0);
    ASSERT_TRUE(fired.wait());
    EXPECT_EQ(log, refresh);
    log.clear();

    // The held-back refresh starts an interval of its own.
    h.clock->advance(300ms);
    read("RMC");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(held->isActive());
    EXPECT_EQ(held->interval(), 700);
}

// A refresh made for another reason shows what was held back: the timer has nothing left to do.
TEST_F(AppEvents, AnyRefreshEndsTheHeldBackOne) {
    h.app->configuration.set(setting::GUI_INTERVAL, 1.0);
    auto* held = h.app->findChild<QTimer*>("held_redraw_timer");
    ASSERT_NE(held, nullptr);
    read("a");
    ASSERT_TRUE(held->isActive());
    h.app->session.on_gnss_eof();
    EXPECT_FALSE(held->isActive());
}

TEST_F(AppEvents, RefreshGoesOnWhenTheWallClockIsSetBack) {
    record_hooks();
    h.clock->advance(1s);
    read("before");
    ASSERT_FALSE(log.isEmpty());
    log.clear();
    h.clock->step_wall(-1h);
    h.clock->advance(100ms);
    read("after");
    EXPECT_FALSE(log.isEmpty());
}

TEST_F(AppEvents, IntervalComesFromTheSettings) {
    record_hooks();
    h.app->configuration.set(setting::GUI_INTERVAL, 1.0);
    h.clock->advance(900ms);
    read("a");
    EXPECT_TRUE(log.isEmpty());
    h.clock->advance(200ms);
    read("b");
    EXPECT_FALSE(log.isEmpty());
}

TEST_F(AppEvents, HiddenWidgetsAreNotRefreshed) {
    record_hooks();
    h.app->widget_toggle("Levels");
    h.app->widget_toggle("Console");
    h.app->refresh_widgets();
    EXPECT_EQ(log, (QStringList{"Banner.refresh", "Sky View.refresh", "Scatter Plot.refresh"}));
}

TEST_F(AppEvents, ClearReachesEveryWidgetShownOrHidden) {
    record_hooks();
    h.app->widget_toggle("Sky View");
    h.app->clear_widgets();
    EXPECT_EQ(log, (QStringList{"Banner.clear", "Sky View.clear", "Levels.clear",
                                "Scatter Plot.clear", "Console.clear"}));
}

struct EndCase {
    const char* name;
    void (ReceiverSession::*event)();
    const char* message;  // nullptr: the status line keeps the reader's own text
};

class EndOfStream : public AppEvents, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfStream, RefreshesAtOnceAndDisconnects) {
    record_hooks();
    h.app->set_status("reader error text", ERRCOL);
    read("last");  // within the throttle: not shown yet
    ASSERT_TRUE(log.isEmpty());
    (h.app->session.*GetParam().event)();
    EXPECT_TRUE(log.contains("Console.refresh(1 rows)"));
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text(),
        "  Not connected");
    const QString expected = GetParam().message ? GetParam().message : "reader error text";
    EXPECT_EQ(child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
                  ->text(),
              "  " + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, EndOfStream,
    ::testing::Values(EndCase{"eof", &ReceiverSession::on_gnss_eof, "End of file reached"},
                      EndCase{"timeout", &ReceiverSession::on_gnss_timeout, "Inactivity timeout"},
                      EndCase{"error", &ReceiverSession::on_stream_error, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
