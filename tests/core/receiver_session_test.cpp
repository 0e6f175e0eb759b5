// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver session on its own, without a window: the commands it builds from the settings go
// onto the open connection's output queue and out on the line, each connection with queues of
// its own.
#include "orbiscope/core/receiver_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "orbiscope/core/configuration.h"
#include "orbiscope/core/file_handler.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "support/fake_ui_dialogs.h"
#include "support/held_connection.h"
#include "support/pty_pair.h"

namespace orbiscope {
namespace {

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

class ReceiverSessionTest : public ::testing::Test {
  protected:
    // A serial connection whose commands the test reads from the line.
    ReceiverSessionTest() { testing::open_serial(session, line); }

    // The next `count` bytes the reader wrote to the line.
    Bytes written(std::size_t count) { return line.receive(count, std::chrono::seconds(10)); }
    // Sends the identity poll after the commands before it and reads up to it: what was sent
    // since, the poll left out. Nothing when the commands before queued nothing.
    Bytes written_before_poll(std::size_t expected) {
        session.poll_version();
        const Bytes got = written(expected + identity_poll_frame().size());
        EXPECT_TRUE(got.ends_with(identity_poll_frame()));
        return got.substr(0, got.size() - std::min(got.size(), identity_poll_frame().size()));
    }
    template <SettingType T>
    void set(SettingKey<T> key, nlohmann::ordered_json value) {
        configuration.set(key, std::move(value));
    }

    testing::FakeUiDialogs dialogs;
    FileHandler files{dialogs, nullptr};
    Configuration configuration{{}, files};
    ReceiverSession session{configuration};
    QSignalSpy messages{&session, &ReceiverSession::status_message};
    testing::PtyPair line;
};

TEST_F(ReceiverSessionTest, SetAllQueuesFourFramesInOrderThenSaysSo) {
    set(setting::NMEA_OUTPUT, 1);
    set(setting::SOLUTION_RATE, 10);
    set(setting::USE_GPS, 1);
    set(setting::USE_GLONASS, 1);
    set(setting::RAIM_STATE, 1);
    messages.clear();
    EXPECT_TRUE(session.set_all());
    const Bytes filler(10, '\xff');
    EXPECT_EQ(written(10), "KLTR" + bytes({0x4D, 0x00, 0x00, 0xFF, 0x4D, 0xFF}));
    const Bytes rate = written(42);
    ASSERT_EQ(rate.size(), 42u);
    EXPECT_EQ(rate.substr(4, 1), "5");
    EXPECT_EQ(rate[23], 2);  // divisor: 20 Hz / 10 Hz
    EXPECT_EQ(rate.substr(30, 2), bytes({0x35, 0x02}));
    EXPECT_EQ(written(20), "KLTR" + bytes({0x46, 0x04, 0x00, 0x00, 0x46, 0x04}) + filler);
    EXPECT_EQ(written(20), "KLTR" + bytes({0x51, 0x01, 0x00, 0x00, 0x51, 0x01}) + filler);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), "Settings messages sent");
}

TEST_F(ReceiverSessionTest, RefusedRateEndsSetAllAfterTheProtocolFrameWithoutAMessage) {
    set(setting::KLTR_OUTPUT, 1);
    set(setting::NMEA_OUTPUT, 0);
    set(setting::SOLUTION_RATE, 5);
    messages.clear();
    EXPECT_FALSE(session.set_all());
    EXPECT_EQ(written_before_poll(kltr_output_frame().size()), kltr_output_frame());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(ReceiverSessionTest, RefusalsCarryTheirTexts) {
    set(setting::NMEA_OUTPUT, 0);
    set(setting::KLTR_OUTPUT, 0);
    try {
        session.set_protocol();
        FAIL() << "no refusal";
    } catch (const CommandRefused& refused) {
        EXPECT_STREQ(refused.what(), "Error in method `set_protocol`.");
    }
    set(setting::USE_GPS, 0);
    set(setting::USE_GLONASS, 0);
    try {
        session.set_constellations();
        FAIL() << "no refusal";
    } catch (const CommandRefused& refused) {
        EXPECT_STREQ(refused.what(), "Mode value error. Value = -1");
    }
    EXPECT_EQ(written_before_poll(0), "");
}

TEST_F(ReceiverSessionTest, TwentyHertzFlagFollowsTheLastRateSent) {
    set(setting::SOLUTION_RATE, 20);
    session.set_solution_rate();
    EXPECT_TRUE(session.is_data_rate_20_Hz());
    set(setting::SOLUTION_RATE, 1);
    session.set_solution_rate();
    EXPECT_FALSE(session.is_data_rate_20_Hz());
    EXPECT_EQ(written(42)[23], 1);  // divisor: 20 Hz / 20 Hz
    EXPECT_EQ(written(42)[23], 20);
}

TEST_F(ReceiverSessionTest, PollVersionQueuesTheIdentityPoll) {
    session.poll_version();
    EXPECT_EQ(written(10), "KLTR" + bytes({0x56, 0x00, 0x00, 0x00, 0x56, 0x00}));
}

TEST_F(ReceiverSessionTest, EachConnectionHasQueuesOfItsOwn) {
    const std::shared_ptr<ConnectionQueues> first = session.queues();
    ASSERT_NE(first, nullptr);
    session.close();
    EXPECT_EQ(session.queues(), nullptr);
    session.poll_version();  // no connection: goes nowhere
    EXPECT_TRUE(first->outqueue.empty());

    testing::PtyPair second_line;
    testing::open_serial(session, second_line);
    ASSERT_NE(session.queues(), nullptr);
    EXPECT_NE(session.queues(), first);
    session.poll_version();
    EXPECT_EQ(second_line.receive(10, std::chrono::seconds(10)), identity_poll_frame());
}

}  // namespace
}  // namespace orbiscope
