// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's technical port as the flashing run drives it: reopened at other bit rates between
// the steps, read with short time-outs, always 8 data bits, no parity, no flow control. It is a
// ByteStream too, so a KLTRReader can read the receiver's identity on it after the update.
#include <cstddef>
#include <string>

#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope {

// The port did not take or give its bytes in time; the run tells the user to restart the board.
class SerialTimeoutError : public StreamError {
  public:
    using StreamError::StreamError;
};

class SerialLine : public ByteStream {
  public:
    // Settings made while the port is closed apply when it opens; while open, at once.
    virtual void set_baudrate(int bits_per_second) = 0;
    virtual void set_stopbits(int stop_bits) = 0;

    // Throws StreamError with the serial library's text when the port cannot be opened.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;

    // Bytes received and not yet read.
    virtual std::size_t in_waiting() = 0;

    // Reads and writes throw StreamError when the port is closed or the device has gone; a write
    // that does not leave the computer in time throws SerialTimeoutError.
};

}  // namespace orbiscope
