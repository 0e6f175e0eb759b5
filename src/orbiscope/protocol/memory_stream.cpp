// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/memory_stream.h"

#include <algorithm>

namespace orbiscope {

// Plays back queued chunks as a stream with pauses between them. The reading methods work on the
// front chunk alone, and _position marks how far it is used; a read that comes up short drops the
// chunk, so the next call starts on the following one. Writes and time-outs are merely recorded.
MemoryStream::MemoryStream(Bytes data) {
    append_chunk(std::move(data));
}

MemoryStream::MemoryStream(std::initializer_list<Bytes> chunks) {
    for (const auto& chunk : chunks) append_chunk(chunk);
}

void MemoryStream::append_chunk(Bytes chunk) {
    _chunks.push_back(std::move(chunk));
}

void MemoryStream::pass_pause_if_exhausted() {
    // The chunk goes only once fully used, and the offset restarts with it.
    if (!_chunks.empty() && _position >= _chunks.front().size()) {
        _chunks.pop_front();
        _position = 0;
    }
}

Bytes MemoryStream::read(std::size_t n) {
    if (_chunks.empty()) return {};
    const Bytes& chunk = _chunks.front();
    const std::size_t take = std::min(n, chunk.size() - _position);
    Bytes out = chunk.substr(_position, take);
    _position += take;
    // An exact fit leaves the pause pending: with "ab" then "cd", read(2) gives "ab", then
    // nothing, then "cd".
    if (take < n) pass_pause_if_exhausted();
    return out;
}

Bytes MemoryStream::read_some(std::size_t n) {
    if (_chunks.empty() || n == 0) return {};
    if (_position >= _chunks.front().size()) {
        pass_pause_if_exhausted();
        return {};
    }
    const Bytes& chunk = _chunks.front();
    const std::size_t take = std::min(n, chunk.size() - _position);
    Bytes out = chunk.substr(_position, take);
    _position += take;
    return out;
}

Bytes MemoryStream::readline(std::size_t limit) {
    if (_chunks.empty()) return {};
    const Bytes& chunk = _chunks.front();
    const std::size_t line_feed = chunk.find('\n', _position);
    const std::size_t line_end = line_feed == Bytes::npos ? chunk.size() : line_feed + 1;
    // Capping the limit at the chunk size keeps the sum from overflowing for a huge limit.
    const std::size_t end = std::min(line_end, _position + std::min(limit, chunk.size()));
    Bytes out = chunk.substr(_position, end - _position);
    _position = end;
    if (line_feed == Bytes::npos && out.size() < limit) pass_pause_if_exhausted();
    return out;
}

void MemoryStream::write(const Bytes& data) {
    _written += data;
}

void MemoryStream::set_timeout(std::optional<double> seconds) {
    _timeout = seconds;
    _timeout_history.push_back(seconds);
}

std::size_t MemoryStream::remaining() const {
    std::size_t total = 0;
    for (const auto& chunk : _chunks) total += chunk.size();
    // Only the front chunk can be partly read, so one subtraction is enough.
    return _chunks.empty() ? 0 : total - _position;
}

}  // namespace orbiscope
