// SPDX-License-Identifier: GPL-3.0-or-later
// The technical port over the Win32 calls (Windows only), against a recording stand-in for the
// device: what it writes has left before the bit rate changes or the port closes, the port drops
// what the line carried before it opened, and a bit rate the port does not take ends the step
// with a message instead of a flash at the wrong rate.
#include <gtest/gtest.h>

#include <functional>

#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/win32_serial_line.h"
#include "support/recording_win32_comm.h"

namespace orbiscope {
namespace {

using testing::RecordingWin32Comm;

const std::string PORT = "COM5";
const std::string OPENED = "CreateFile \\\\.\\" + PORT;
const std::string LOADER_RATE = std::to_string(PRIMARY_BOOTLOADER_BAUDRATE);
const std::string TOOL_RATE = std::to_string(RECEIVER_BAUDRATE);

struct LineCase {
    const char* name;
    std::function<void(Win32SerialLine&)> steps;
    std::vector<std::string> calls;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class Win32SerialLineCalls : public ::testing::TestWithParam<LineCase> {};

TEST_P(Win32SerialLineCalls, ComeInThisOrder) {
    RecordingWin32Comm device;
    {
        Win32SerialLine line(PORT, {}, device);
        GetParam().steps(line);
    }
    EXPECT_EQ(device.calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Win32SerialLineCalls,
    ::testing::Values(
        LineCase{
            "OpenAtTheLoadersRate",
            [](Win32SerialLine& line) {
                line.set_baudrate(PRIMARY_BOOTLOADER_BAUDRATE);
                line.set_stopbits(2);
                line.open();
            },
            {OPENED, "FlushFileBuffers", "GetCommState", "SetCommState " + LOADER_RATE + " 8N2",
             "GetCommState", "PurgeComm RXCLEAR RXABORT", "FlushFileBuffers", "CloseHandle"}},
        LineCase{"ARateChangeWaitsForTheWrittenBytes",
                 [](Win32SerialLine& line) {
                     line.set_baudrate(RECEIVER_BAUDRATE);
                     line.open();
                     line.write("end");
                     line.set_baudrate(PRIMARY_BOOTLOADER_BAUDRATE);
                     line.close();
                 },
                 {OPENED, "FlushFileBuffers", "GetCommState", "SetCommState " + TOOL_RATE + " 8N1",
                  "GetCommState", "PurgeComm RXCLEAR RXABORT", "SetCommTimeouts", "WriteFile end",
                  "FlushFileBuffers", "GetCommState", "SetCommState " + LOADER_RATE + " 8N1",
                  "GetCommState", "FlushFileBuffers", "CloseHandle"}},
        LineCase{"SettingsMadeWhileClosedWaitForTheOpen",
                 [](Win32SerialLine& line) {
                     line.set_baudrate(RECEIVER_BAUDRATE);
                     line.set_stopbits(2);
                 },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the port says after SetCommState, as `RecordingWin32Comm::rate_set` has it.
struct RateCase {
    const char* name;
    std::function<DWORD(DWORD asked, DWORD had)> rate_set;
    bool open_first;  // the rate changes on an open line, else with the open
    std::string failure;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.name;
}

class Win32SerialLineRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Win32SerialLineRate, IsTakenOrRefusedWithTheRateThePortReports) {
    const RateCase& c = GetParam();
    RecordingWin32Comm device;
    Win32SerialLine line(PORT, {}, device);
    std::string failure;
    try {
        if (c.open_first) {
            line.set_baudrate(RECEIVER_BAUDRATE);
            line.open();
        }
        device.rate_set = c.rate_set;
        line.set_baudrate(PRIMARY_BOOTLOADER_BAUDRATE);
        line.open();
    } catch (const StreamError& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, c.failure);
    // A refused open leaves nothing open behind it.
    if (!c.open_first && !c.failure.empty()) {
        EXPECT_FALSE(line.is_open());
        EXPECT_EQ(device.calls().back(), "CloseHandle");
    }
}

const DWORD LOADER = PRIMARY_BOOTLOADER_BAUDRATE;

INSTANTIATE_TEST_SUITE_P(
    Rates, Win32SerialLineRate,
    ::testing::Values(
        RateCase{"TakenAtOpen", [](DWORD asked, DWORD) { return asked; }, false, ""},
        // Wine on a terminal without that rate: success, and the line stays where it was.
        RateCase{"KeptAtTheOldRateAtOpen", [](DWORD, DWORD had) { return had; }, false,
                 "could not set " + LOADER_RATE + " bit/s on " + PORT + ": the port reports " +
                     std::to_string(RecordingWin32Comm::INITIAL_RATE) + " bit/s"},
        RateCase{"KeptAtTheOldRateOnAnOpenLine", [](DWORD, DWORD had) { return had; }, true,
                 "could not set " + LOADER_RATE + " bit/s on " + PORT + ": the port reports " +
                     TOOL_RATE + " bit/s"},
        // A driver that rounds to what its clock divides into: a UART still reads that.
        RateCase{"RoundedByTheDriver", [](DWORD asked, DWORD) { return asked - asked / 500; },
                 false, ""},
        RateCase{"FarFromTheOneAsked", [](DWORD asked, DWORD) { return asked + asked / 20; }, false,
                 "could not set " + LOADER_RATE + " bit/s on " + PORT + ": the port reports " +
                     std::to_string(LOADER + LOADER / 20) + " bit/s"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
