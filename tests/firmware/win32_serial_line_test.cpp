// SPDX-License-Identifier: GPL-3.0-or-later
// The technical port over the Win32 calls (Windows only), against a recording stand-in for the
// device: what it writes has left before the bit rate changes or the port closes, and the port
// drops what the line carried before it opened.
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
    ::testing::Values(LineCase{"OpenAtTheLoadersRate",
                               [](Win32SerialLine& line) {
                                   line.set_baudrate(PRIMARY_BOOTLOADER_BAUDRATE);
                                   line.set_stopbits(2);
                                   line.open();
                               },
                               {OPENED, "FlushFileBuffers", "GetCommState",
                                "SetCommState " + LOADER_RATE + " 8N2", "PurgeComm RXCLEAR RXABORT",
                                "FlushFileBuffers", "CloseHandle"}},
                      LineCase{"ARateChangeWaitsForTheWrittenBytes",
                               [](Win32SerialLine& line) {
                                   line.set_baudrate(RECEIVER_BAUDRATE);
                                   line.open();
                                   line.write("end");
                                   line.set_baudrate(PRIMARY_BOOTLOADER_BAUDRATE);
                                   line.close();
                               },
                               {OPENED, "FlushFileBuffers", "GetCommState",
                                "SetCommState " + TOOL_RATE + " 8N1", "PurgeComm RXCLEAR RXABORT",
                                "SetCommTimeouts", "WriteFile end", "FlushFileBuffers",
                                "GetCommState", "SetCommState " + LOADER_RATE + " 8N1",
                                "FlushFileBuffers", "CloseHandle"}},
                      LineCase{"SettingsMadeWhileClosedWaitForTheOpen",
                               [](Win32SerialLine& line) {
                                   line.set_baudrate(RECEIVER_BAUDRATE);
                                   line.set_stopbits(2);
                               },
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
