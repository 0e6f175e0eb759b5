// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial port through the Win32 calls, for the reader's stream and the firmware line on
// Windows: CreateFileW on \\.\COMn, SetCommState, reads bounded by COMMTIMEOUTS, PurgeComm, and
// FlushFileBuffers before a close or a change of line settings so no written byte is cut off.
#include <cstddef>
#include <string>

namespace orbiscope {

class Win32Comm;

struct Win32LineSettings {
    int baudrate = 9600;
    int databits = 8;
    char parity = 'N';      // N, E, O, M or S
    double stopbits = 1.0;  // 1, 1.5 or 2
    bool rtscts = false;
    bool xonxoff = false;
};

class Win32SerialPort {
  public:
    // "COM3" or "\\.\COM3". Throws StreamError "NAME: system text" when it cannot open or set up.
    // Every call goes through `comm`: the system's, or a test's stand-in.
    Win32SerialPort(const std::string& name, const Win32LineSettings& settings, Win32Comm& comm);
    ~Win32SerialPort();
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // Waits for what was written to leave, then applies the settings. Throws StreamError "could
    // not set R bit/s on NAME: the port reports R2 bit/s" when the port does not take the rate.
    void configure(const Win32LineSettings& settings);
    // What has arrived, at most `max` bytes; waits up to `wait_ms` for a first byte when none has.
    std::size_t read_some(char* into, std::size_t max, unsigned wait_ms);
    // Writes every byte within `timeout_ms`; throws StreamError when the port refuses them and
    // false when they did not all leave in time.
    bool write_all(const char* data, std::size_t size, unsigned timeout_ms);
    // Bytes received and not yet read.
    std::size_t in_waiting();
    void discard_input();

    const std::string& name() const { return _name; }

    // Whether one of this program's ports has `name` ("COM5", "\\.\com5") open: another open of
    // it could only fail, as the port is not shared.
    static bool held_by_this_program(const std::string& name);

  private:
    void set_timeouts(unsigned read_ms, unsigned write_ms);
    [[noreturn]] void fail();

    std::string _name;
    Win32Comm& _comm;
    void* _handle;
    unsigned _read_ms = 0;
    unsigned _write_ms = 0;
    bool _timeouts_set = false;
};

}  // namespace orbiscope
