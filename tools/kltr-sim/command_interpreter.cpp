// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/command_interpreter.h"

#include <cstddef>

#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_frame.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;
using orbiscope::PREAMBLE;

unsigned byte_at(const Bytes& payload, std::size_t i) {
    return static_cast<unsigned char>(payload[i]);
}

// Identifier, body and checksum of a command the receiver knows; a filler after the checksum is
// skipped like garbage.
HostCommand interpret(const Bytes& payload, const orbiscope::CommandFrame& frame) {
    HostCommand command{payload[0], false, 0};
    const std::size_t covered = payload.size() - 2;
    const auto sum = orbiscope::calc_checksum(std::string_view(payload).substr(0, covered));
    if (!sum || *sum != (byte_at(payload, covered) << 8 | byte_at(payload, covered + 1)))
        return command;
    if (payload.compare(1, frame.leading.size(), frame.leading) != 0) return command;
    const std::int64_t value = frame.value ? frame.value->raw(payload) : 0;
    switch (command.id) {
        case orbiscope::SOLUTION_RATE_ID:
            if (const auto rate = orbiscope::rate_of_divisor(value)) {
                command.accepted = true;
                command.value = *rate;
            }
            break;
        case orbiscope::CONSTELLATIONS_ID:
            command.accepted = value <= 2;
            command.value = static_cast<int>(value);
            break;
        case orbiscope::RAIM_ID:
            command.accepted = value <= 1;
            command.value = static_cast<int>(value);
            break;
        default:
            command.accepted = true;
            command.value = static_cast<int>(value);
    }
    return command;
}

}  // namespace

std::vector<HostCommand> CommandInterpreter::feed(const Bytes& input) {
    _buffer += input;
    std::vector<HostCommand> commands;
    for (;;) {
        const std::size_t start = _buffer.find(PREAMBLE);
        if (start == Bytes::npos) {
            // Keep a tail that may be the beginning of a preamble.
            if (_buffer.size() > PREAMBLE.size() - 1)
                _buffer.erase(0, _buffer.size() - (PREAMBLE.size() - 1));
            return commands;
        }
        _buffer.erase(0, start);
        if (_buffer.size() <= PREAMBLE.size()) return commands;
        const orbiscope::CommandFrame* frame = orbiscope::find_command(_buffer[PREAMBLE.size()]);
        if (!frame) {  // not a command: hunt on from the next byte
            _buffer.erase(0, 1);
            continue;
        }
        const std::size_t length = frame->payload_len();
        const std::size_t end = PREAMBLE.size() + length;
        // Cut short: the next frame began inside this one. Only a preamble wholly inside counts,
        // so that the verdict does not hang on whether the bytes after the frame have arrived.
        const std::size_t next = _buffer.find(PREAMBLE, 1);
        if (next != Bytes::npos && next + PREAMBLE.size() <= end) {
            _buffer.erase(0, next);
            continue;
        }
        if (_buffer.size() < end) return commands;  // the rest is still on its way
        commands.push_back(interpret(_buffer.substr(PREAMBLE.size(), length), *frame));
        _buffer.erase(0, end);
    }
}

}  // namespace kltrsim
