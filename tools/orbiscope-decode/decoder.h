#pragma once
// Decodes a recording message by message, as the app would: the same reader, the same handlers,
// the same message formats. Messages that did not parse are skipped, as the app drops them.
#include <cstdio>
#include <string>

#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope::decode {

struct Options {
    std::string format = "Parsed";  // one of the five message formats
    bool status = false;            // print the status record after each message instead
    bool hide_unused = false;       // leave satellites that are not used out of the status
};

struct Counts {
    long messages = 0;  // messages printed or applied
    long unparsed = 0;  // skipped: a sentence whose checksum or form was wrong
};

Counts decode_stream(ByteStream& stream, const Options& options, std::FILE* out);

}  // namespace orbiscope::decode
