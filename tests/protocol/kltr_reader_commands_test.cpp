// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// A data frame with an all-zero body, used as traffic that is no answer to a command.
Bytes x_frame() {
    return frame_of(zero_payload<Message_x>());
}

}  // namespace

// The first frame decides the outcome. Garbage before it is passed over, but a data frame or an
// answer to another command ends the wait with NO_RESPONSE, even when the right answer follows.
// The check has to repeat sign and id: 2D 58 followed by 2B 58 is a wrong checksum, not a refusal.
TEST(GetResponse, OutcomesOfTheFirstFrame) {
    struct Case {
        const char* name;
        Bytes input;
        RcvResponseStatus status;
    };
    const Case cases[] = {
        {"accepted", bytes({'K', 'L', 'T', 'R', 0x2B, 0x58, 0x2B, 0x58}),
         RcvResponseStatus::ACCEPTED},
        {"not accepted", bytes({'K', 'L', 'T', 'R', 0x2D, 0x58, 0x2D, 0x58}),
         RcvResponseStatus::NOT_ACCEPTED},
        {"wrong check", bytes({'K', 'L', 'T', 'R', 0x2B, 0x58, 0x2B, 0x59}),
         RcvResponseStatus::WRONG_CHECKSUM},
        {"wrong check of a refusal", bytes({'K', 'L', 'T', 'R', 0x2D, 0x58, 0x2B, 0x58}),
         RcvResponseStatus::WRONG_CHECKSUM},
        {"silent", "", RcvResponseStatus::READING_ERROR},
        {"cut after the sign", "KLTR+X", RcvResponseStatus::READING_ERROR},
        {"garbage first", "$GPxyzKLTR+X+X", RcvResponseStatus::ACCEPTED},
        {"data frame first", x_frame() + "KLTR+X+X", RcvResponseStatus::NO_RESPONSE},
        {"answer to another command", "KLTR+F+F", RcvResponseStatus::NO_RESPONSE},
    };
    for (const auto& c : cases) {
        // A new stream and reader for each case, so that bytes left over from one cannot answer
        // the next.
        MemoryStream stream(c.input);
        KLTRReader reader(stream);
        EXPECT_EQ(reader.get_response('X'), c.status) << c.name;
    }
}

TEST(GetResponse, StopsHuntingWhenTheSecondIsUp) {
    // Every look at the clock moves it on 100 ms; the garbage would last far longer.
    auto now = std::chrono::steady_clock::time_point{};
    // The right answer does stand behind the garbage, so a hunt without a time limit would return
    // ACCEPTED.
    MemoryStream stream(Bytes(10000, 'g') + "KLTR+X+X");
    KLTRReader reader(stream);
    // The test's own clock makes the second pass in about ten looks, without real waiting and
    // independent of the machine's speed.
    reader.set_clock([&] { return now += std::chrono::milliseconds(100); });
    EXPECT_EQ(reader.get_response('X'), RcvResponseStatus::NO_RESPONSE);
    // Of 10008 bytes fewer than 1008 may have been taken, so the clock has to be looked at often
    // during the hunt.
    EXPECT_GT(stream.remaining(), 9000u);
}

TEST(SendCommand, WritesWithAOneSecondTimeOutAndLeavesTheStreamBlocking) {
    MemoryStream stream(acknowledgement_frame('X', true));
    stream.set_timeout(0.25);
    KLTRReader reader(stream);
    EXPECT_EQ(reader.send_command(kltr_output_frame(), 'X'), RcvResponseStatus::ACCEPTED);
    EXPECT_EQ(stream.written(), kltr_output_frame());
    // The three entries are the 0.25 set above, the one second for the write, and the return to no
    // time-out. The caller's 0.25 is not restored.
    ASSERT_EQ(stream.timeout_history().size(), 3u);
    EXPECT_EQ(stream.timeout_history()[1], 1.0);
    EXPECT_EQ(stream.timeout(), std::nullopt);
}

TEST(ReaderCommands, WriteTheirFramesAndReportAcceptance) {
    struct Case {
        const char* name;
        std::function<bool(KLTRReader&)> command;
        Bytes frame;
    };
    const Case cases[] = {
        {"nmea",
         [](KLTRReader& r) {
             // The names differ in case on purpose; together they must give the flags 0x0022.
             return r.switch_to_nmea({"gga", "RMC"});
         },
         nmea_output_frame(0x0022)},
        {"kltr", [](KLTRReader& r) { return r.switch_to_kltr(); }, kltr_output_frame()},
        {"groups", [](KLTRReader& r) { return r.set_groups(2); }, constellation_frame(2)},
        {"rate", [](KLTRReader& r) { return r.set_solution_rate(10); }, solution_rate_frame(10)},
        {"raim", [](KLTRReader& r) { return r.raim_on_off(false); }, raim_frame(false)},
    };
    for (const auto& c : cases) {
        // The id follows the four bytes of preamble. The prepared answer has to name it, since an
        // answer to another command does not count.
        const char id = c.frame[4];
        for (const bool accepted : {true, false}) {
            MemoryStream stream(acknowledgement_frame(id, accepted));
            KLTRReader reader(stream);
            EXPECT_EQ(c.command(reader), accepted) << c.name;
            EXPECT_EQ(stream.written(), c.frame) << c.name;
            EXPECT_EQ(stream.timeout(), std::nullopt) << c.name;
        }
        // Silence gives false just as a refusal does, so callers of these commands cannot tell the
        // two apart.
        MemoryStream silent;
        KLTRReader reader(silent);
        EXPECT_FALSE(c.command(reader)) << c.name << " without an answer";
    }
    // Skips preamble and id to look at the three body bytes, with the flags in the last.
    EXPECT_EQ(nmea_output_frame(0x0022).substr(5, 3), bytes({0x00, 0x00, 0x22}));
}

// Values are checked before the stream is touched: the valid GGA ahead of the unknown GNS sends
// nothing, and the time-out is not changed either.
TEST(ReaderCommands, RefusedValuesWriteNothing) {
    MemoryStream stream;
    KLTRReader reader(stream);
    EXPECT_THROW(reader.set_groups(3), CommandRefused);
    EXPECT_THROW(reader.set_solution_rate(5), CommandRefused);
    EXPECT_THROW(reader.switch_to_nmea({"GGA", "GNS"}), CommandRefused);
    EXPECT_EQ(stream.written(), "");
    EXPECT_TRUE(stream.timeout_history().empty());
}

// The stream holds no answer, and these two calls need none; their frames go out in the order of
// the calls.
TEST(ReaderCommands, UnacknowledgedFrames) {
    MemoryStream stream;
    KLTRReader reader(stream);
    reader.enable_message_h();
    reader.enable_DGR8();
    EXPECT_EQ(stream.written(), enable_message_h_frame() + enable_dgr8_frame());
}

TEST(GetReceiverInfo, ReturnsTheFirstIdentityRecord) {
    const Bytes v = frame_of(seal(bytes({'v', 3, 0, 0, 0, 1, 0, 0, 0, 2, 1, 2, 3, 0, 0, 0})));
    // The identity record comes last, behind a sentence, a data frame and the acknowledgement of
    // the poll, all of which the call has to read past.
    MemoryStream stream("$GNGGA,1\r\n" + x_frame() + acknowledgement_frame('V', true) + v);
    KLTRReader reader(stream);
    const auto info = reader.get_receiver_info(true);
    ASSERT_TRUE(info);
    // The two escapes are the Cyrillic capitals Ka and Te, which look like Latin K and T but would
    // not compare equal to them.
    EXPECT_EQ(info->receiver_model(), "\u041a\u0422207.03");
    EXPECT_EQ(info->firmware_version(), "1.2.3");
    EXPECT_EQ(stream.written(), identity_poll_frame());
}

// Both calls send the poll, with or without waiting, so it is written twice. The data frame in the
// stream is no identity record, and the waiting call ends empty when the input does.
TEST(GetReceiverInfo, WithoutWaitingOrWithoutAnswer) {
    MemoryStream stream(x_frame());
    KLTRReader reader(stream);
    EXPECT_FALSE(reader.get_receiver_info(false));
    EXPECT_FALSE(reader.get_receiver_info(true));
    EXPECT_EQ(stream.written(), identity_poll_frame() + identity_poll_frame());
}
