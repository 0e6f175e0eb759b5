// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's serial stream over the Win32 calls (Windows only), against a recording stand-in
// for the device: how the port is set up and closed, and how a reader waiting on a silent line
// wakes for data, a command or its stop.
#include <gtest/gtest.h>

#include <future>

#include "orbiscope/acquisition/serial_stream.h"
#include "orbiscope/protocol/socket_system.h"
#include "support/recording_win32_comm.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::RecordingWin32Comm;

// Bounds a wait that must end; far beyond any slice of the stream's own.
constexpr auto WAIT_LIMIT = 20s;

SerialSettings settings_for(const char* port) {
    SerialSettings settings;
    settings.port = QString::fromLatin1(port);
    settings.bpsrate = CBR_115200;
    settings.databits = 7;
    settings.parity = 'E';
    settings.stopbits = 2.0;
    return settings;
}

TEST(Win32SerialStream, SetsThePortUpAsChosenAndClosesItOnceTheWrittenBytesLeft) {
    RecordingWin32Comm device;
    StopSignal stop;
    {
        SerialStream stream(settings_for("COM12"), stop, device);
        stream.write("poll");
    }
    EXPECT_EQ(device.calls(), (std::vector<std::string>{
                                  "CreateFile \\\\.\\COM12", "FlushFileBuffers", "GetCommState",
                                  "SetCommState " + std::to_string(CBR_115200) + " 7E2",
                                  "GetCommState", "PurgeComm RXCLEAR RXABORT", "SetCommTimeouts",
                                  "WriteFile poll", "FlushFileBuffers", "CloseHandle"}));
}

TEST(Win32SerialStream, ARateThePortDoesNotTakeFailsTheConnectionWithBothRates) {
    RecordingWin32Comm device;
    device.rate_set = [](DWORD, DWORD had) { return had; };
    StopSignal stop;
    try {
        SerialStream stream(settings_for("COM12"), stop, device);
        ADD_FAILURE() << "the port opened at the wrong rate";
    } catch (const StreamError& error) {
        EXPECT_EQ(std::string(error.what()), "could not set " + std::to_string(CBR_115200) +
                                                 " bit/s on COM12: the port reports " +
                                                 std::to_string(RecordingWin32Comm::INITIAL_RATE) +
                                                 " bit/s");
    }
    EXPECT_EQ(device.calls().back(), "CloseHandle");
}

TEST(Win32SerialStream, ItsPortCountsAsHeldByThisProgramUnderEitherSpellingWhileOpen) {
    RecordingWin32Comm device;
    StopSignal stop;
    {
        SerialStream stream(settings_for("COM12"), stop, device);
        EXPECT_TRUE(Win32SerialPort::held_by_this_program("COM12"));
        EXPECT_TRUE(Win32SerialPort::held_by_this_program("\\\\.\\com12"));
        EXPECT_FALSE(Win32SerialPort::held_by_this_program("COM1"));
    }
    EXPECT_FALSE(Win32SerialPort::held_by_this_program("COM12"));
}

// A reader asleep on a silent line in another thread, as the reader thread waits between reads.
class Win32SerialStreamWait : public ::testing::Test {
  protected:
    void start_waiting(std::optional<std::chrono::milliseconds> limit = std::nullopt) {
        waited =
            std::async(std::launch::async, [this, limit] { stream.wait_for_news(news, limit); });
    }
    bool woke() { return waited.wait_for(WAIT_LIMIT) == std::future_status::ready; }

    RecordingWin32Comm device;
    StopSignal stop;
    WakeSignal news;
    SerialStream stream{settings_for("COM3"), stop, device};
    std::future<void> waited;
};

TEST_F(Win32SerialStreamWait, TheStopWakesIt) {
    start_waiting();
    ASSERT_TRUE(device.wait_for_empty_read(WAIT_LIMIT));
    stop.set();
    EXPECT_TRUE(woke());
}

TEST_F(Win32SerialStreamWait, ACommandWakesItAndTheWakeUpIsTakenSoTheNextWaitSleeps) {
    start_waiting();
    ASSERT_TRUE(device.wait_for_empty_read(WAIT_LIMIT));
    news.ring();
    ASSERT_TRUE(woke());
    // A wake-up left readable would end every later wait at once: a reader spinning.
    pollfd entry{news.poll_handle(), POLLIN, 0};
    EXPECT_EQ(sockets::poll_sockets(&entry, 1, 0), 0);
}

TEST_F(Win32SerialStreamWait, DataWakesItAndTheNextReadTakesThem) {
    start_waiting();
    ASSERT_TRUE(device.wait_for_empty_read(WAIT_LIMIT));
    device.arrive("$GPGGA,1*00\r\n");
    ASSERT_TRUE(woke());
    EXPECT_EQ(stream.read_some(64), "$GPGGA,1*00\r\n");
}

TEST_F(Win32SerialStreamWait, EndsWithNothingOnceItsLimitHasPassed) {
    start_waiting(1ms);
    ASSERT_TRUE(woke());
    EXPECT_EQ(stream.read_some(64), "");
}

}  // namespace
}  // namespace orbiscope
