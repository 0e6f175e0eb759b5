// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/win32_comm.h"

namespace orbiscope {

namespace {

// Passes each call straight to the Win32 function behind it, adding no state, retry or error
// handling. A failure comes back as the call's own result, and the caller asks last_error for the
// reason before making another call that could overwrite it. One shared instance serves the whole
// program through system_win32_comm.
class SystemWin32Comm : public Win32Comm {
  public:
    HANDLE open(const std::wstring& path) override {
        // The flags argument is 0, without FILE_FLAG_OVERLAPPED, so read and write may pass a null
        // OVERLAPPED and return only when done or timed out.
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    }
    void close(HANDLE port) override { CloseHandle(port); }
    BOOL get_state(HANDLE port, DCB& dcb) override { return GetCommState(port, &dcb); }
    BOOL set_state(HANDLE port, DCB& dcb) override { return SetCommState(port, &dcb); }
    BOOL set_timeouts(HANDLE port, COMMTIMEOUTS& timeouts) override {
        return SetCommTimeouts(port, &timeouts);
    }
    BOOL read(HANDLE port, char* into, DWORD size, DWORD& got) override {
        return ReadFile(port, into, size, &got, nullptr);
    }
    BOOL write(HANDLE port, const char* data, DWORD size, DWORD& written) override {
        return WriteFile(port, data, size, &written, nullptr);
    }
    BOOL purge(HANDLE port, DWORD flags) override { return PurgeComm(port, flags); }
    BOOL flush(HANDLE port) override { return FlushFileBuffers(port); }
    BOOL clear_error(HANDLE port, COMSTAT& status) override {
        // ClearCommError reports the line errors here and they are dropped; callers get only the
        // queue status.
        DWORD errors = 0;
        return ClearCommError(port, &errors, &status);
    }
    DWORD last_error() override { return GetLastError(); }
};

}  // namespace

Win32Comm& system_win32_comm() {
    // Built on the first call, which C++ makes safe between threads, and kept until the program
    // ends, so the reference stays valid.
    static SystemWin32Comm calls;
    return calls;
}

}  // namespace orbiscope
