// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-flash/flash_options.h"

namespace orbiscope::flash_cli {

// Turns the arguments into options in one pass, then checks the combination once all are known, so
// options and package may come in any order. Any refusal is thrown as UsageError, which main
// prints before it exits with status 2.
FlashOptions parse_flash_options(const std::vector<std::string>& args) {
    FlashOptions options;
    std::vector<std::string> packages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns before the checks below, so help needs no package; a bad argument ahead of it
        // still throws.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--check") {
            options.check = true;
        } else if (arg == "--manual-boot") {
            options.manual_boot = true;
        } else if (arg == "--tech-port") {
            // An empty device is refused here because an empty tech_port later means the option
            // was not given.
            if (i + 1 == args.size() || args[i + 1].empty())
                throw UsageError("--tech-port needs a device");
            options.tech_port = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" or an empty argument fails this test and counts as a package.
            throw UsageError("unknown option " + arg);
        } else {
            packages.push_back(arg);
        }
    }
    if (packages.size() != 1)
        throw UsageError(packages.empty() ? "no package given" : "more than one package given");
    options.package = packages.front();
    // Throws when just one is given: --manual-boot alone compares true with false.
    if (options.manual_boot != !options.tech_port.empty())
        throw UsageError("--tech-port and --manual-boot go together");
    // The pair check above makes manual_boot stand for both options.
    if (options.check && options.manual_boot)
        throw UsageError("--check touches no port: --tech-port and --manual-boot do not apply");
    return options;
}

std::string usage_text() {
    // The raw string keeps its line breaks, including the last, so main adds none.
    return R"(Usage: orbiscope-flash [--tech-port DEV --manual-boot] PACKAGE.zip
       orbiscope-flash --check PACKAGE.zip
Writes a firmware package into a Keltara receiver over the technical port of its CP2105 bridge,
with the same steps and log lines as the application's firmware update dialog: boot mode through
the bridge's GPIO lines, the flash tool and the three images, normal boot, and the receiver's
identity read back.

  --tech-port DEV   the receiver's technical port, for a board whose boot pin is set by hand
  --manual-boot     skip the GPIO steps (the log says when to set BOOTM2 and restart); needs
                    --tech-port
  --check           only check the package and print its version (nothing when it has none)
  -h, --help        this text

The package is read and checked whole before any port is touched. SIGINT, SIGTERM and SIGHUP
stop the run at its next step; normal boot is restored first.

Exit status: 0 the firmware was written (or the package checked out), 1 the update or the check
failed, 2 the command line was wrong, 128+N stopped by signal N.
)";
}

}  // namespace orbiscope::flash_cli
