// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the simulator's command interpreter, as the host's writes reach the
// receiver: whole, or split at arbitrary points. How the bytes are split must not change which
// commands are recognised.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kltr-sim/command_interpreter.h"

using kltrsim::CommandInterpreter;
using kltrsim::HostCommand;

namespace {

bool same(const std::vector<HostCommand>& a, const std::vector<HostCommand>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].accepted != b[i].accepted || a[i].value != b[i].value)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const orbiscope::Bytes input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t chunk_size = data[0] % 32 + 1;

    CommandInterpreter whole;
    const std::vector<HostCommand> at_once = whole.feed(input);

    CommandInterpreter split;
    std::vector<HostCommand> in_pieces;
    for (std::size_t at = 0; at < input.size(); at += chunk_size)
        for (const auto& command : split.feed(input.substr(at, chunk_size)))
            in_pieces.push_back(command);
    if (!same(at_once, in_pieces)) __builtin_trap();
    return 0;
}
