// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzers' byte streams: the input whole, as a file delivers it, or in chunks with a pause
// between them, as a serial port with a read time-out delivers it.
#include <cstddef>

#include "orbiscope/protocol/memory_stream.h"

namespace orbiscope::fuzz {

// chunk_size 0 means whole.
inline MemoryStream chunked(const Bytes& data, std::size_t chunk_size) {
    if (chunk_size == 0) return MemoryStream(data);
    MemoryStream stream;
    for (std::size_t at = 0; at < data.size(); at += chunk_size)
        stream.append_chunk(data.substr(at, chunk_size));
    return stream;
}

}  // namespace orbiscope::fuzz
