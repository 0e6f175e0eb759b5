// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory ByteStream for tests and benchmarks. The data arrives in chunks; between two chunks
// lies a pause, and a read or readline that runs into it comes back short, as a serial read does
// when its time-out expires. Everything written is kept.
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope {

class MemoryStream : public ByteStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes data);
    MemoryStream(std::initializer_list<Bytes> chunks);

    // More data, after a pause.
    void append_chunk(Bytes chunk);

    Bytes read(std::size_t n) override;
    // What is left of the current chunk; at its end, nothing (the pause) and then the next one.
    Bytes read_some(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    void write(const Bytes& data) override;
    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override;

    const Bytes& written() const { return _written; }
    // Every time-out set, in order.
    const std::vector<std::optional<double>>& timeout_history() const { return _timeout_history; }
    // Bytes not yet read.
    std::size_t remaining() const;

  private:
    // Moves past a pause that a short read ran into.
    void pass_pause_if_exhausted();

    std::deque<Bytes> _chunks;
    std::size_t _position = 0;  // in _chunks.front()
    Bytes _written;
    std::optional<double> _timeout;
    std::vector<std::optional<double>> _timeout_history;
};

}  // namespace orbiscope
