// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orbiscope/protocol/system_file.h"

namespace kltrsim {

// Writes epochs to a file back to back until the first of the two limits is reached, the simulator
// hangs up or a write fails; run_complete is tested between epochs, so no epoch is cut by a limit.
bool run_complete(const Simulator& simulator, const SimOptions& options) {
    if (options.epochs && simulator.epochs_done() >= *options.epochs) return true;
    return options.seconds && simulator.elapsed_ms() >= *options.seconds * 1000.0;
}

int run_to_file(Simulator& simulator, const SimOptions& options) {
    // Checked before the file is opened, so a refused run leaves an existing recording untouched.
    if (!options.epochs && !options.seconds) {
        std::fprintf(stderr, "kltr-sim: a recording needs --epochs or --seconds\n");
        return 2;
    }
    // Binary mode keeps the bytes exact where text mode would alter line ends.
    std::FILE* file = orbiscope::system_file::open(options.output_path, "wb");
    if (!file) {
        std::fprintf(stderr, "kltr-sim: cannot create %s: %s\n", options.output_path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    bool written = true;
    while (written && !simulator.hung_up() && !run_complete(simulator, options))
        for (const auto& message : simulator.next_epoch())
            written =
                written && std::fwrite(message.data(), 1, message.size(), file) == message.size();
    // Closing flushes the buffer, so a full disk may show only here.
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "kltr-sim: cannot write %s: %s\n", options.output_path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace kltrsim
