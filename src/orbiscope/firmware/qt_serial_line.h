// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The technical port over Qt SerialPort, in blocking use on the thread that opens it.
#include <QSerialPort>
#include <functional>
#include <memory>
#include <utility>

#include "orbiscope/firmware/serial_line.h"
#include "orbiscope/firmware/stop_request.h"

namespace orbiscope {

class QtSerialLine : public SerialLine {
  public:
    // Waits until the system has sent what it holds of the port's output (tcdrain, or
    // FlushFileBuffers on Windows); tests watch it.
    using PortHandle = decltype(std::declval<const QSerialPort&>().handle());
    using DrainFunction = std::function<void(PortHandle)>;

    // A read ends early, with what it has, once `stop` asks for it.
    explicit QtSerialLine(std::string port_name, StopRequest stop = {});
    ~QtSerialLine() override;

    Bytes read(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    void write(const Bytes& data) override;
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override { _timeout = seconds; }

    void set_baudrate(int bits_per_second) override;
    void set_stopbits(int stop_bits) override;
    void open() override;
    void close() override;
    bool is_open() const override;
    std::size_t in_waiting() override;

    void set_drain(DrainFunction drain) { _drain = std::move(drain); }

  private:
    // Reads until `limit` bytes, the byte `last`, or the time-out.
    Bytes read_until(std::size_t limit, int last);
    void require_open() const;
    // Applies the stored settings to the open port.
    void configure();
    // Waits until every byte written has left the computer: a close or a new bit rate must not
    // cut off the tail of the last frame, which may still sit in the bridge's UART.
    void drain();
    [[noreturn]] void fail();

    std::string _port_name;
    StopRequest _stop;
    DrainFunction _drain;
    // Made when the port opens, so it belongs to the thread that uses it.
    std::unique_ptr<QSerialPort> _port;
    int _baudrate = 9600;
    int _stopbits = 1;
    std::optional<double> _timeout;
};

}  // namespace orbiscope
