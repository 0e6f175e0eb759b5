// SPDX-License-Identifier: GPL-3.0-or-later
// orbiscope-flash: writes a firmware package into the receiver from the command line.
#include <unistd.h>

#include <QCoreApplication>
#include <iostream>

#include "orbiscope-flash/flash_options.h"
#include "orbiscope-flash/terminal_log.h"
#include "orbiscope/firmware/bridge_runtime.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/firmware_update.h"
#include "orbiscope/firmware/manual_boot_runtime.h"

using namespace orbiscope;
using namespace orbiscope::flash_cli;

namespace {

int check(const std::string& package_path) {
    const PackageCheck package = check_firmware_zip(package_path);
    if (!package.valid) {
        std::cerr << strip_blanks(update_text::INVALID_PACKAGE) << '\n';
        return EXIT_FAILED;
    }
    if (package.version.empty())
        std::cerr << update_text::NO_VERSION << '\n';
    else
        std::cout << package.version << '\n';
    return EXIT_OK;
}

int flash(const FlashOptions& options) {
    TerminalLog terminal(std::cout, isatty(STDOUT_FILENO) != 0);
    const LogMethod log = [&terminal](const std::string& text, bool rewrite, bool strip) {
        terminal.log(text, rewrite, strip);
    };
    const PackageCheck package = check_firmware_zip(options.package);
    bool flashed = false;
    if (!package.valid) {
        log(update_text::INVALID_PACKAGE, false, false);
    } else {
        log(update_text::CHOSEN_FILE + options.package, false, true);
        log(package.version.empty() ? update_text::NO_VERSION
                                    : update_text::PACKAGE_VERSION + package.version,
            false, true);
        try {
            const std::unique_ptr<Cp210xRuntime> runtime =
                options.manual_boot ? std::make_unique<ManualBootRuntime>(options.tech_port, log)
                                    : make_bridge_runtime();
            flashed = update_firmware(package.version, options.package, log, *runtime);
        } catch (const std::exception& error) {
            log(std::string(update_text::ERROR_PREFIX) + error.what(), false, false);
        }
    }
    terminal.finish();
    return flashed ? EXIT_OK : EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
    // The serial port code needs an application object; no event loop runs.
    QCoreApplication app(argc, argv);
    FlashOptions options;
    try {
        options = parse_flash_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "orbiscope-flash: " << error.what() << "\nTry 'orbiscope-flash --help'.\n";
        return EXIT_USAGE;
    }
    if (options.help) {
        std::cout << usage_text();
        return EXIT_OK;
    }
    return options.check ? check(options.package) : flash(options);
}
