// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoder's input: a file, standard input ("-"), or a live socket ("tcp://HOST:PORT",
// "udp://HOST:PORT"). A socket is read until its peer closes the connection or the program is
// interrupted (SIGINT, SIGTERM); either is the end of the input, so the summary still comes.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope::decode {

// A command-line input that names no readable thing; what() says why.
class InputNameError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Whether `name` asks for a socket rather than a file.
bool is_socket_name(const std::string& name);

// Throws InputNameError for a malformed socket name, StreamError when the input cannot be
// opened or connected. For a socket, SIGINT and SIGTERM end the reading from here on.
std::unique_ptr<ByteStream> open_input(const std::string& name);

}  // namespace orbiscope::decode
