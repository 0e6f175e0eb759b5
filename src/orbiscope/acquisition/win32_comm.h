// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handful of Win32 calls a serial port is driven by, behind one interface: the program uses
// the system's own, and tests hand in a stand-in that records each call and answers as a device
// would (one that does not take a bit rate, one whose data comes late).
#include <windows.h>

#include <string>

namespace orbiscope {

class Win32Comm {
  public:
    virtual ~Win32Comm() = default;

    // CreateFileW for reading and writing, without sharing; INVALID_HANDLE_VALUE on failure.
    virtual HANDLE open(const std::wstring& path) = 0;
    virtual void close(HANDLE port) = 0;
    // The calls below return FALSE on failure, with last_error() telling why.
    virtual BOOL get_state(HANDLE port, DCB& dcb) = 0;
    virtual BOOL set_state(HANDLE port, DCB& dcb) = 0;
    virtual BOOL set_timeouts(HANDLE port, COMMTIMEOUTS& timeouts) = 0;
    // ReadFile and WriteFile on a port opened for synchronous calls.
    virtual BOOL read(HANDLE port, char* into, DWORD size, DWORD& got) = 0;
    virtual BOOL write(HANDLE port, const char* data, DWORD size, DWORD& written) = 0;
    virtual BOOL purge(HANDLE port, DWORD flags) = 0;
    // Returns once every byte written has left the computer.
    virtual BOOL flush(HANDLE port) = 0;
    virtual BOOL clear_error(HANDLE port, COMSTAT& status) = 0;
    // GetLastError() of the last failed call.
    virtual DWORD last_error() = 0;
};

// The system's calls.
Win32Comm& system_win32_comm();

}  // namespace orbiscope
