#include "kltr-sim/command_interpreter.h"

#include <cstddef>

#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_frame.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;
using orbiscope::PREAMBLE;

// Identifier, body and checksum; a filler after the checksum is skipped like garbage.
std::size_t payload_length(char id) {
    switch (id) {
        case orbiscope::NMEA_OUTPUT_ID:
        case orbiscope::KLTR_OUTPUT_ID:
        case orbiscope::IDENTITY_POLL_ID:
        case orbiscope::CONSTELLATIONS_ID:
        case orbiscope::RAIM_ID:
            return 6;
        case orbiscope::SOLUTION_RATE_ID:
            return 28;
        case kDgr8Id:
            return 8;
        default:
            return 0;
    }
}

unsigned byte_at(const Bytes& payload, std::size_t i) {
    return static_cast<unsigned char>(payload[i]);
}

HostCommand interpret(const Bytes& payload) {
    HostCommand command{payload[0], false, 0};
    const std::size_t covered = payload.size() - 2;
    const auto sum = orbiscope::calc_checksum(std::string_view(payload).substr(0, covered));
    if (!sum || *sum != (byte_at(payload, covered) << 8 | byte_at(payload, covered + 1)))
        return command;
    switch (command.id) {
        case orbiscope::NMEA_OUTPUT_ID:
            command.value = static_cast<int>(byte_at(payload, 2) << 8 | byte_at(payload, 3));
            command.accepted = true;
            break;
        case orbiscope::SOLUTION_RATE_ID: {
            // 20 Hz divided by the divisor in the body's 19th byte.
            const unsigned divisor = byte_at(payload, 19);
            command.accepted = divisor == 1 || divisor == 2 || divisor == 20;
            command.value = command.accepted ? 20 / static_cast<int>(divisor) : 0;
            break;
        }
        case orbiscope::CONSTELLATIONS_ID:
            command.value = static_cast<int>(byte_at(payload, 3));
            command.accepted = byte_at(payload, 1) == 0x04 && command.value <= 2;
            break;
        case orbiscope::RAIM_ID:
            command.value = static_cast<int>(byte_at(payload, 1));
            command.accepted = command.value <= 1;
            break;
        default:
            command.accepted = true;
    }
    return command;
}

}  // namespace

std::vector<HostCommand> CommandInterpreter::feed(const Bytes& input) {
    buffer_ += input;
    std::vector<HostCommand> commands;
    for (;;) {
        const std::size_t start = buffer_.find(PREAMBLE);
        if (start == Bytes::npos) {
            // Keep a tail that may be the beginning of a preamble.
            if (buffer_.size() > PREAMBLE.size() - 1)
                buffer_.erase(0, buffer_.size() - (PREAMBLE.size() - 1));
            return commands;
        }
        buffer_.erase(0, start);
        if (buffer_.size() <= PREAMBLE.size()) return commands;
        const std::size_t length = payload_length(buffer_[PREAMBLE.size()]);
        if (length == 0) {  // not a command: hunt on from the next byte
            buffer_.erase(0, 1);
            continue;
        }
        const std::size_t end = PREAMBLE.size() + length;
        // Cut short: the next frame began inside this one. Only a preamble wholly inside counts,
        // so that the verdict does not hang on whether the bytes after the frame have arrived.
        const std::size_t next = buffer_.find(PREAMBLE, 1);
        if (next != Bytes::npos && next + PREAMBLE.size() <= end) {
            buffer_.erase(0, next);
            continue;
        }
        if (buffer_.size() < end) return commands;  // the rest is still on its way
        commands.push_back(interpret(buffer_.substr(PREAMBLE.size(), length)));
        buffer_.erase(0, end);
    }
}

}  // namespace kltrsim
