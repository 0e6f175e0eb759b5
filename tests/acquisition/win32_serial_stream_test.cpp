// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's serial stream over the Win32 calls (Windows only), against a recording stand-in
// for the device.
#include <gtest/gtest.h>

#include "orbiscope/acquisition/serial_stream.h"
#include "support/recording_win32_comm.h"

namespace orbiscope {
namespace {

using testing::RecordingWin32Comm;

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

}  // namespace
}  // namespace orbiscope
