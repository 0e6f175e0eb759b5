// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picks the host's command frames out of the bytes the receiver gets on its data port. Garbage
// is skipped, and a frame cut short by the start of the next one is dropped.
#include <cstdint>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace kltrsim {

struct HostCommand {
    char id = 0;
    // Good checksum and a value the receiver takes; otherwise it answers "-".
    bool accepted = false;
    // The command's value: sentence flags of "M", rate in Hz of "5", mode of "F", state of "Q".
    int value = 0;
};

class CommandInterpreter {
  public:
    // Takes the next bytes from the host; returns the commands completed by them, in order.
    std::vector<HostCommand> feed(const orbiscope::Bytes& input);

  private:
    orbiscope::Bytes _buffer;
};

}  // namespace kltrsim
