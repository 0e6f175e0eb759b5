// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kltr-sim/command_interpreter.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_frame.h"

using namespace kltrsim;
using namespace orbiscope;

// Feeds command frames to CommandInterpreter and checks the id, the value and whether each was
// accepted. Frames from the app's own builders must be accepted, and damaged ones are still
// reported, but as refused. The interpreter keeps unfinished bytes between calls to feed, so the
// later tests cut, mix and split the stream and expect the same commands. Where cases must not
// affect each other, each gets a new interpreter.
TEST(CommandInterpreter, ReadsEveryFrameTheAppSends) {
    struct Case {
        Bytes frame;
        char id;
        int value;
    };
    const Case cases[] = {
        {nmea_output_frame(NMEA_ALL_SENTENCES), 'M', 0x00FF},
        {nmea_output_frame(NMEAFlags::GGA | NMEAFlags::RMC), 'M', 0x22},
        {kltr_output_frame(), 'X', 0},
        {solution_rate_frame(1), '5', 1},
        {solution_rate_frame(10), '5', 10},
        {solution_rate_frame(20), '5', 20},
        {constellation_frame(0), 'F', 0},
        {constellation_frame(1), 'F', 1},
        {constellation_frame(2), 'F', 2},
        {raim_frame(true), 'Q', 1},
        {raim_frame(false), 'Q', 0},
        {identity_poll_frame(), 'V', 0},
        {ENABLE_DGR8.build(), DGR8_ID, 0},
    };
    for (const Case& c : cases) {
        CommandInterpreter interpreter;
        const auto commands = interpreter.feed(c.frame);
        ASSERT_EQ(commands.size(), 1u) << c.id;
        EXPECT_EQ(commands[0].id, c.id);
        EXPECT_TRUE(commands[0].accepted) << c.id;
        EXPECT_EQ(commands[0].value, c.value) << c.id;
    }
}

TEST(CommandInterpreter, RefusesBadChecksumsAndValues) {
    // Flipping one bit of the last byte spoils the checksum while id and length stay right, so the
    // frame is recognised and then refused.
    Bytes bad_sum = identity_poll_frame();
    bad_sum.back() ^= 1;
    // The payload is 25 bytes with the 3 at offset 18. build_frame supplies the frame around it,
    // so the value is what gets refused; the ten 0xFF bytes after it must not add a command.
    const Bytes bad_rate =
        build_frame('5', Bytes(18, '\0') + '\x03' + Bytes(6, '\0')) + Bytes(10, '\xff');
    const Bytes bad_mode = build_frame('F', Bytes("\x04\x00\x03", 3)) + Bytes(10, '\xff');
    const Bytes bad_group_byte = build_frame('F', Bytes("\x05\x00\x00", 3));
    const Bytes bad_raim = build_frame('Q', Bytes("\x02\x00\x00", 3));
    for (const Bytes& frame : {bad_sum, bad_rate, bad_mode, bad_group_byte, bad_raim}) {
        CommandInterpreter interpreter;
        const auto commands = interpreter.feed(frame);
        ASSERT_EQ(commands.size(), 1u);
        // The id follows the four letters of the preamble, hence index 4.
        EXPECT_EQ(commands[0].id, frame[4]);
        EXPECT_FALSE(commands[0].accepted) << frame[4];
    }
}

TEST(CommandInterpreter, FindsCommandsAmongGarbageFillersAndSplitReads) {
    // The stream holds part of a preamble, a preamble with an id that is no command, and "KLT"
    // right before a real "KLTR". None of them may swallow the command that follows.
    const Bytes stream = "\x01garbageKL" + solution_rate_frame(10) + "KLTRq" + "KLT" +
                         identity_poll_frame() + Bytes(3, '\0') + raim_frame(false);
    CommandInterpreter interpreter;
    std::vector<HostCommand> commands;
    // One byte per call is the hardest split: no frame is ever complete within a single call.
    for (char byte : stream)
        for (const auto& c : interpreter.feed(Bytes(1, byte))) commands.push_back(c);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].id, '5');
    EXPECT_EQ(commands[0].value, 10);
    EXPECT_EQ(commands[1].id, 'V');
    EXPECT_EQ(commands[2].id, 'Q');
    for (const auto& c : commands) EXPECT_TRUE(c.accepted);
}

TEST(CommandInterpreter, AFrameCutShortIsDroppedAndTheNextOneCounts) {
    CommandInterpreter interpreter;
    const Bytes rate = solution_rate_frame(20);
    // Twelve bytes are less than the 25-byte payload alone, so nothing can be reported yet. The
    // preamble of the next frame then ends the wait.
    EXPECT_TRUE(interpreter.feed(rate.substr(0, 12)).empty());  // waits for the rest
    const auto commands = interpreter.feed(kltr_output_frame());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 'X');
    EXPECT_TRUE(commands[0].accepted);
    EXPECT_TRUE(interpreter.feed(Bytes(1000, 'x')).empty());
}

TEST(CommandInterpreter, AFrameEndingInPartOfAPreambleCountsHoweverTheBytesAreSplit) {
    // "M" 0x09 0xFF "K" and the checksum "LT": followed by "R", the frame's tail and the next
    // byte spell a preamble.
    const Bytes frame = Bytes("KLTRM\x09\xff") + "KLT";
    const Bytes stream = frame + "R" + raim_frame(true);
    CommandInterpreter whole;
    // Here the "R" is already in view when the frame is judged; bytewise it comes one call later.
    // Both ways must give M and then Q.
    const auto at_once = whole.feed(stream);
    CommandInterpreter split;
    std::vector<HostCommand> bytewise;
    for (char byte : stream)
        for (const auto& c : split.feed(Bytes(1, byte))) bytewise.push_back(c);
    for (const auto& commands : {at_once, bytewise}) {
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[0].id, 'M');
        EXPECT_EQ(commands[1].id, 'Q');
        EXPECT_TRUE(commands[0].accepted && commands[1].accepted);
    }
}
