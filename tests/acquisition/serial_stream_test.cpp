// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/serial_stream.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "support/pty_pair.h"

namespace orbiscope {
namespace {

using testing::PtyPair;

// The port takes what has arrived in one piece; a read still ends exactly where it should, and
// what lies beyond stays for the next read.
TEST(SerialStream, ReadsEndAtTheirLimitOrLineFeedAndLeaveTheRest) {
    struct Read {
        bool line;
        std::size_t limit;
        Bytes expected;
    };
    struct Case {
        const char* what;
        Bytes sent;
        std::vector<Read> reads;
    };
    const Case cases[] = {
        {"bytes, then the rest", "ABCDEFGH", {{false, 3, "ABC"}, {false, 5, "DEFGH"}}},
        {"lines one by one",
         "$GP,1*00\r\n$GP,2*00\r\n",
         {{true, 82, "$GP,1*00\r\n"}, {true, 82, "$GP,2*00\r\n"}}},
        {"a line longer than the limit",
         "0123456789\n",
         {{true, 4, "0123"}, {true, 82, "456789\n"}}},
        {"a line feed at the limit", "abc\nd\n", {{true, 4, "abc\n"}, {true, 1, "d"}}},
        {"zero bytes within", std::string("a\0b\n", 4), {{true, 82, std::string("a\0b\n", 4)}}},
        {"what came so far, at the time-out", "partial", {{true, 82, "partial"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        SerialSettings settings;
        settings.port = QString::fromStdString(pty.slave_path());
        settings.bpsrate = 115200;
        settings.timeout = 0.2;
        StopSignal stop;
        SerialStream port(settings, stop);
        pty.send(c.sent);
        // Everything has arrived before the first read, so each read finds more than it takes.
        QTest::qWait(50);
        for (const Read& read : c.reads)
            EXPECT_EQ(read.line ? port.readline(read.limit) : port.read(read.limit), read.expected);
    }
}

// read_some takes what has arrived and waits for nothing more: on a blocking port, a read that
// waited for its full count would never come back.
TEST(SerialStream, ReadSomeTakesWhatHasArrived) {
    PtyPair pty;
    SerialSettings settings;
    settings.port = QString::fromStdString(pty.slave_path());
    settings.bpsrate = 115200;
    settings.timeout = std::nullopt;
    StopSignal stop;
    SerialStream port(settings, stop);
    const Bytes sent = "$GNGGA,1*00\r\n";
    pty.send(sent);
    Bytes received;
    while (received.size() < sent.size()) {
        const Bytes some = port.read_some(1024);
        ASSERT_FALSE(some.empty());
        received += some;
    }
    EXPECT_EQ(received, sent);
}

TEST(SerialStream, APortAnotherReaderHoldsIsInUseNotAPermissionError) {
    PtyPair pty;
    SerialSettings settings;
    settings.port = QString::fromStdString(pty.slave_path());
    StopSignal stop;
    SerialStream holder(settings, stop);
    try {
        SerialStream second(settings, stop);
        ADD_FAILURE() << "a second open of the port succeeded";
    } catch (const StreamError& error) {
        EXPECT_EQ(error.what(), pty.slave_path() + ": the port is in use by another program");
    }
}

}  // namespace
}  // namespace orbiscope
