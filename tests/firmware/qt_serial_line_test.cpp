// SPDX-License-Identifier: GPL-3.0-or-later
// The technical port over Qt SerialPort on a pseudo-terminal: what it writes has left before the
// bit rate changes or the port closes, so the tail of the loader's end-of-data frame cannot go out
// at the wrong rate or be cut off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>

#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/qt_serial_line.h"
#include "support/pty_pair.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;

// What the port looks like at each drain: its output speed, whether it is still open, and what
// the far end has received by then.
struct DrainSeen {
    speed_t speed;
    bool open;
    std::string received;
};

TEST(QtSerialLine, DrainsItsOutputBeforeABitRateChangeAndBeforeClosing) {
    testing::PtyPair pty;
    QtSerialLine line(pty.slave_path());
    std::vector<DrainSeen> seen;
    const Bytes frame(LOADER_END_OF_DATA_FRAME);
    line.set_drain([&](QtSerialLine::PortHandle handle) {
        termios settings{};
        tcgetattr(handle, &settings);
        seen.push_back(
            {cfgetospeed(&settings), fcntl(handle, F_GETFD) != -1, pty.receive(frame.size(), 2s)});
    });
    line.set_baudrate(9600);
    line.set_stopbits(2);
    line.open();
    line.write(frame);
    line.set_baudrate(115200);
    line.write(frame);
    line.close();
    line.set_baudrate(230400);  // closed: nothing to drain

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].speed, static_cast<speed_t>(B9600));  // still the rate the frame went at
    EXPECT_EQ(seen[0].received, frame);
    EXPECT_TRUE(seen[1].open);
    EXPECT_EQ(seen[1].speed, static_cast<speed_t>(B115200));
    EXPECT_EQ(seen[1].received, frame);
}

}  // namespace
}  // namespace orbiscope
