// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/memory_stream.h"

#include <algorithm>

namespace orbiscope {

MemoryStream::MemoryStream(Bytes data) {
    append_chunk(std::move(data));
}

MemoryStream::MemoryStream(std::initializer_list<Bytes> chunks) {
    for (const auto& chunk : chunks) append_chunk(chunk);
}

void MemoryStream::append_chunk(Bytes chunk) {
    chunks_.push_back(std::move(chunk));
}

void MemoryStream::pass_pause_if_exhausted() {
    if (!chunks_.empty() && position_ >= chunks_.front().size()) {
        chunks_.pop_front();
        position_ = 0;
    }
}

Bytes MemoryStream::read(std::size_t n) {
    if (chunks_.empty()) return {};
    const Bytes& chunk = chunks_.front();
    const std::size_t take = std::min(n, chunk.size() - position_);
    Bytes out = chunk.substr(position_, take);
    position_ += take;
    if (take < n) pass_pause_if_exhausted();
    return out;
}

Bytes MemoryStream::readline(std::size_t limit) {
    if (chunks_.empty()) return {};
    const Bytes& chunk = chunks_.front();
    const std::size_t line_feed = chunk.find('\n', position_);
    const std::size_t line_end = line_feed == Bytes::npos ? chunk.size() : line_feed + 1;
    const std::size_t end = std::min(line_end, position_ + std::min(limit, chunk.size()));
    Bytes out = chunk.substr(position_, end - position_);
    position_ = end;
    if (line_feed == Bytes::npos && out.size() < limit) pass_pause_if_exhausted();
    return out;
}

void MemoryStream::write(const Bytes& data) {
    written_ += data;
}

void MemoryStream::set_timeout(std::optional<double> seconds) {
    timeout_ = seconds;
    timeout_history_.push_back(seconds);
}

std::size_t MemoryStream::remaining() const {
    std::size_t total = 0;
    for (const auto& chunk : chunks_) total += chunk.size();
    return chunks_.empty() ? 0 : total - position_;
}

}  // namespace orbiscope
