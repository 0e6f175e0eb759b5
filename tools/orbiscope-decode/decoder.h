// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a recording as the app would: the same reader, the same handlers, the same message
// formats. Messages that did not parse are skipped, as the app drops them, and counted.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope::decode {

enum class StatusMode {
    Off,      // print each message in the chosen format
    Epoch,    // print the status record once per epoch
    Message,  // print the status record after every message
};

struct Options {
    std::string format = "Parsed";  // one of the five message formats
    StatusMode status = StatusMode::Off;
    bool hide_unused = false;  // leave satellites that are not used (KLTR) or unheard (NMEA) out
};

// Writing the output failed (disk full, closed pipe); what() is the system's reason.
class OutputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Summary {
    StreamCounters counters;  // what the reader returned and skipped
    long lines = 0;           // lines written
};

// Throws OutputError when `out` refuses a line, StreamError when the input cannot be read.
Summary decode_stream(ByteStream& stream, const Options& options, std::FILE* out);

}  // namespace orbiscope::decode
