// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes a reader has taken from its stream and not yet used, oldest first. Using bytes from the
// front moves an offset, not the bytes behind it, so stepping through a large block one byte at a
// time costs no more than the step.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

class LookAhead {
  public:
    std::size_t size() const { return _bytes.size() - _start; }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return std::string_view(_bytes).substr(_start); }

    // The first `n` bytes (fewer when fewer are held), no longer held.
    Bytes take(std::size_t n) {
        Bytes taken = _bytes.substr(_start, n);
        drop(taken.size());
        return taken;
    }
    // Forgets the first `n` bytes (all when fewer are held).
    void drop(std::size_t n) {
        _start += std::min(n, size());
        if (_start == _bytes.size()) clear();
    }
    // Puts bytes in front: they are the next ones used.
    void put_back(std::string_view bytes) {
        if (bytes.size() <= _start) {
            _start -= bytes.size();
            _bytes.replace(_start, bytes.size(), bytes);
        } else {
            _bytes.replace(0, _start, bytes);
            _start = 0;
        }
    }
    // More bytes from the stream, behind those held.
    void append(std::string_view bytes) {
        // Once most of the buffer is used, the used part goes; each byte moves at most once more.
        if (_start > 0 && _start >= _bytes.size() / 2) {
            _bytes.erase(0, _start);
            _start = 0;
        }
        _bytes.append(bytes);
    }
    void clear() {
        _bytes.clear();
        _start = 0;
    }

  private:
    Bytes _bytes;
    std::size_t _start = 0;  // where the bytes not yet used begin
};

}  // namespace orbiscope
