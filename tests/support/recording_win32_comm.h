// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial device behind the Win32 calls (Windows only). It records every call but the reads, in
// order, one line of text each; it keeps the line settings it is given, the bit rate as its test
// says (a device may keep the rate it had while SetCommState succeeds, as Wine's emulation does);
// and it hands out the bytes a test makes arrive, waiting within the read time-outs the port set:
// a read that waits for data waits until bytes arrive or its time is up, as a driver's does.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "orbiscope/acquisition/win32_comm.h"

namespace orbiscope::testing {

class RecordingWin32Comm : public Win32Comm {
  public:
    // The bit rate of the line before anyone sets one.
    static constexpr DWORD INITIAL_RATE = CBR_9600;

    // The rate the line is at once SetCommState asked for `asked` while it was at `had`: by
    // default the one asked.
    std::function<DWORD(DWORD asked, DWORD had)> rate_set = [](DWORD asked, DWORD) {
        return asked;
    };

    std::vector<std::string> calls() const {
        const std::lock_guard lock(_mutex);
        return _calls;
    }
    void forget_calls() {
        const std::lock_guard lock(_mutex);
        _calls.clear();
    }
    // The device receives `bytes`: a read waiting for data takes them. Any thread.
    void arrive(const std::string& bytes) {
        {
            const std::lock_guard lock(_mutex);
            _received += bytes;
        }
        _arrived.notify_all();
    }
    // Waits until a read has found nothing within its time (the reader is waiting on a silent
    // line), at most `limit`; false when none did.
    bool wait_for_empty_read(std::chrono::milliseconds limit) {
        std::unique_lock lock(_mutex);
        return _looked.wait_for(lock, limit, [this] { return _empty_reads > 0; });
    }

    HANDLE open(const std::wstring& path) override {
        record("CreateFile " + std::string(path.begin(), path.end()));
        return PORT;
    }
    void close(HANDLE) override { record("CloseHandle"); }
    BOOL get_state(HANDLE, DCB& dcb) override {
        record("GetCommState");
        const std::lock_guard lock(_mutex);
        dcb = _dcb;
        return TRUE;
    }
    BOOL set_state(HANDLE, DCB& dcb) override {
        record("SetCommState " + std::to_string(dcb.BaudRate) + " " + frame_of(dcb));
        const std::lock_guard lock(_mutex);
        const DWORD had = _dcb.BaudRate;
        _dcb = dcb;
        _dcb.BaudRate = rate_set(dcb.BaudRate, had);
        return TRUE;
    }
    BOOL set_timeouts(HANDLE, COMMTIMEOUTS& timeouts) override {
        record("SetCommTimeouts");
        const std::lock_guard lock(_mutex);
        _timeouts = timeouts;
        return TRUE;
    }
    BOOL read(HANDLE, char* into, DWORD size, DWORD& got) override {
        std::unique_lock lock(_mutex);
        // ReadIntervalTimeout MAXDWORD alone: what has arrived, at once; with the multiplier
        // MAXDWORD too: the first bytes to arrive within the constant.
        if (_timeouts.ReadTotalTimeoutMultiplier == MAXDWORD)
            _arrived.wait_for(lock, std::chrono::milliseconds(_timeouts.ReadTotalTimeoutConstant),
                              [this] { return !_received.empty(); });
        got = static_cast<DWORD>(std::min<std::size_t>(size, _received.size()));
        _received.copy(into, got);
        _received.erase(0, got);
        if (got == 0) {
            ++_empty_reads;
            _looked.notify_all();
        }
        return TRUE;
    }
    BOOL write(HANDLE, const char* data, DWORD size, DWORD& written) override {
        record("WriteFile " + std::string(data, size));
        written = size;
        return TRUE;
    }
    BOOL purge(HANDLE, DWORD flags) override {
        record(std::string("PurgeComm") + (flags & PURGE_RXCLEAR ? " RXCLEAR" : "") +
               (flags & PURGE_RXABORT ? " RXABORT" : "") +
               (flags & PURGE_TXCLEAR ? " TXCLEAR" : "") +
               (flags & PURGE_TXABORT ? " TXABORT" : ""));
        return TRUE;
    }
    BOOL flush(HANDLE) override {
        record("FlushFileBuffers");
        return TRUE;
    }
    BOOL clear_error(HANDLE, COMSTAT& status) override {
        const std::lock_guard lock(_mutex);
        status = COMSTAT{};
        status.cbInQue = static_cast<DWORD>(_received.size());
        return TRUE;
    }
    DWORD last_error() override { return ERROR_SUCCESS; }

  private:
    // Any value other than INVALID_HANDLE_VALUE: the calls above ignore it.
    inline static const HANDLE PORT = reinterpret_cast<HANDLE>(std::uintptr_t{1});

    static std::string frame_of(const DCB& dcb) {
        static const char parities[] = "NOEMS";
        static const char* const stop_bits[] = {"1", "1.5", "2"};
        return std::to_string(dcb.ByteSize) + parities[dcb.Parity % 5] +
               stop_bits[dcb.StopBits % 3];
    }
    void record(std::string call) {
        const std::lock_guard lock(_mutex);
        _calls.push_back(std::move(call));
    }

    mutable std::mutex _mutex;
    std::condition_variable _arrived;
    std::condition_variable _looked;
    std::vector<std::string> _calls;
    std::string _received;
    DCB _dcb = [] {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        dcb.BaudRate = INITIAL_RATE;
        dcb.ByteSize = 8;
        return dcb;
    }();
    COMMTIMEOUTS _timeouts{};
    int _empty_reads = 0;
};

}  // namespace orbiscope::testing
