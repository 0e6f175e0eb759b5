// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The technical port's line on this system: Qt SerialPort on Linux, the Win32 calls on Windows.
#ifdef _WIN32
#include "orbiscope/firmware/win32_serial_line.h"
#else
#include "orbiscope/firmware/qt_serial_line.h"
#endif

namespace orbiscope {

#ifdef _WIN32
using SystemSerialLine = Win32SerialLine;
#else
using SystemSerialLine = QtSerialLine;
#endif

}  // namespace orbiscope
