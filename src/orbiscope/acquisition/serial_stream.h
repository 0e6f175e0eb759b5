// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's serial port as a ByteStream. Built, used and destroyed on the reader thread.
//
// Reads wait for data or the stop signal and give up early when the signal is set, so a blocking
// read (time-out none) still ends promptly when the user disconnects; to the reader it behaves
// like a blocking read that came back short.
#include <QString>

#ifdef _WIN32
#include "orbiscope/acquisition/win32_serial_port.h"
#else
#include <QSerialPort>
#endif

#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/stop_signal.h"

namespace orbiscope {

class SerialStream : public LiveStream {
  public:
    // Opens the port; throws StreamError with the port's name and the serial library's text when
    // it cannot. Every error text names the port.
    SerialStream(const SerialSettings& settings, const StopSignal& stop);
#ifdef _WIN32
    // Through `comm`, the Win32 calls (tests hand in a stand-in for the device).
    SerialStream(const SerialSettings& settings, const StopSignal& stop, Win32Comm& comm);
#endif
    ~SerialStream() override;

    Bytes read(std::size_t n) override;
    Bytes read_some(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    // Throws StreamError when the port refuses the bytes or the device has gone.
    void write(const Bytes& data) override;

    // Returns at once when the port holds bytes already. Linux sleeps on the port, the stop
    // signal and `news` together; Windows waits on the port in short slices and looks at the stop
    // signal and `news` between them, so those are seen within a slice.
    void wait_for_news(WakeSignal& news,
                       std::optional<std::chrono::milliseconds> limit = std::nullopt) override;

    std::optional<double> timeout() const override {
        return _timeout;
    }
    void set_timeout(std::optional<double> seconds) override {
        _timeout = seconds;
    }

  private:
    // Where a read may end early, before `limit` bytes: at a line feed, or once any have come.
    enum class Until { Limit, LineFeed, Some };
    // Reads up to `limit` bytes, or up to and including a line feed, until the time-out expires
    // or the stop signal is set.
    Bytes read_until(std::size_t limit, Until until);
    // Appends what the port has received, in one piece, within the same bounds; false when it
    // had nothing.
    bool take_received(Bytes& data, std::size_t limit, Until until);
    // Waits for more data for at most `milliseconds` (-1: no limit) or until a stop; throws on a
    // port error.
    void wait_for_data(int milliseconds);
    [[noreturn]] void fail();

    const QString _name;  // as the user chose it, e.g. "/dev/ttyUSB1"
#ifdef _WIN32
    Win32SerialPort _port;
    Bytes _pending;  // taken from the port, not yet handed out
#else
    QSerialPort _port;
#endif
    const StopSignal& _stop;
    std::optional<double> _timeout;
    bool _opened = false;  // from here on, a port error means the device has gone
};

}  // namespace orbiscope
