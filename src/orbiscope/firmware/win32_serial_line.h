// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The technical port over the Win32 calls, on Windows (elsewhere: QtSerialLine).
#include <memory>
#include <string>

#include "orbiscope/acquisition/win32_serial_port.h"
#include "orbiscope/firmware/serial_line.h"
#include "orbiscope/firmware/stop_request.h"

namespace orbiscope {

class Win32SerialLine : public SerialLine {
  public:
    // A read ends early, with what it has, once `stop` asks for it.
    explicit Win32SerialLine(std::string port_name, StopRequest stop = {});
    // Every call to the port through `comm` (tests hand in a stand-in for the device).
    Win32SerialLine(std::string port_name, StopRequest stop, Win32Comm& comm);
    ~Win32SerialLine() override;

    Bytes read(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    void write(const Bytes& data) override;
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override { _timeout = seconds; }

    // While open, waits for written bytes to leave before the line changes speed.
    void set_baudrate(int bits_per_second) override;
    void set_stopbits(int stop_bits) override;
    void open() override;
    void close() override;
    bool is_open() const override { return _port != nullptr; }
    std::size_t in_waiting() override;

  private:
    // Reads until `limit` bytes, the byte `last`, or the time-out.
    Bytes read_until(std::size_t limit, int last);
    Win32SerialPort& port() const;
    Win32LineSettings settings() const;

    std::string _port_name;
    StopRequest _stop;
    Win32Comm& _comm;
    std::unique_ptr<Win32SerialPort> _port;
    Bytes _pending;  // taken from the port, not yet handed out
    int _baudrate = 9600;
    int _stopbits = 1;
    std::optional<double> _timeout;
};

}  // namespace orbiscope
