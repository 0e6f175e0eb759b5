// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stream contract the reader, the command methods and the flashing protocol work on: a serial
// port, a recorded file or an in-memory stream in tests.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// A port or file error; what() is the underlying library's or system's own text.
class StreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ByteStream {
  public:
    virtual ~ByteStream() = default;

    // At most n bytes; fewer (possibly none) when the stream ends or the read time-out expires.
    virtual Bytes read(std::size_t n) = 0;
    // At most n bytes of what the stream has received already, without waiting for more; when
    // nothing has come yet, it waits as read() does for the first. A stream that cannot tell
    // what it has received reads one byte.
    virtual Bytes read_some(std::size_t n) { return read(std::min<std::size_t>(n, 1)); }
    // The bytes up to and including the next line feed, but at most `limit` of them; fewer at end
    // of stream or time-out.
    virtual Bytes readline(std::size_t limit) = 0;
    // Writes every byte or throws StreamError.
    virtual void write(const Bytes& data) = 0;

    // Read time-out in seconds; std::nullopt blocks until data arrives (or the stream ends).
    virtual std::optional<double> timeout() const = 0;
    virtual void set_timeout(std::optional<double> seconds) = 0;
};

}  // namespace orbiscope
