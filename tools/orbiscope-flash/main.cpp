// SPDX-License-Identifier: GPL-3.0-or-later
// orbiscope-flash: writes a firmware package into the receiver from the command line.
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstring>
#include <iostream>

#include "orbiscope-flash/flash_options.h"
#include "orbiscope-flash/terminal_log.h"
#include "orbiscope/firmware/bridge_runtime.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/firmware_update.h"
#include "orbiscope/firmware/manual_boot_runtime.h"
#include "orbiscope/firmware/system_serial_line.h"
#include "orbiscope/protocol/system_file.h"

using namespace orbiscope;
using namespace orbiscope::flash_cli;

namespace {

// The signal that asked the run to stop, 0 while none has.
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int signal_number) {
    stop_signal = signal_number;
}

// SIGINT, SIGTERM and SIGHUP end the run the way a failure does: the transfer stops and the
// receiver goes back to normal boot before the program exits.
void catch_stop_signals() {
#ifdef _WIN32
    // Windows knows the C signals only; Ctrl+C comes as SIGINT.
    for (const int signal_number : {SIGINT, SIGTERM}) std::signal(signal_number, on_stop_signal);
#else
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal_number, &action, nullptr);
#endif
}

bool stopping() {
    return stop_signal != 0;
}

// What the package check says when it refuses a package: the line the dialog shows, then why.
void report_invalid(const PackageCheck& package) {
    std::cerr << "orbiscope-flash: " << with_controls_escaped(package.reason) << '\n';
}

int check(const std::string& package_path) {
    const PackageCheck package = check_firmware_zip(package_path);
    if (!package.valid) {
        std::cerr << strip_blanks(update_text::INVALID_PACKAGE) << '\n';
        report_invalid(package);
        return EXIT_FAILED;
    }
    if (package.version.empty())
        std::cerr << update_text::NO_VERSION << '\n';
    else
        std::cout << with_controls_escaped(package.version) << '\n';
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
        report_invalid(package);
    } else if (!stopping()) {
        log(update_text::CHOSEN_FILE + with_controls_escaped(options.package), false, true);
        log(package.version.empty()
                ? update_text::NO_VERSION
                : update_text::PACKAGE_VERSION + with_controls_escaped(package.version),
            false, true);
        UpdateOptions update;
        update.stop = stopping;
        update.line_factory = [](const std::string& port_name) {
            return std::make_unique<orbiscope::SystemSerialLine>(port_name, stopping);
        };
        try {
            const std::unique_ptr<Cp210xRuntime> runtime =
                options.manual_boot ? std::make_unique<ManualBootRuntime>(options.tech_port, log)
                                    : make_bridge_runtime();
            flashed = update_firmware(package.package, log, *runtime, update);
        } catch (const std::exception& error) {
            log(std::string(update_text::ERROR_PREFIX) + error.what(), false, false);
        }
    }
    terminal.finish();
    if (stopping()) {
        const int signal_number = stop_signal;
#ifdef _WIN32
        std::cerr << "orbiscope-flash: stopped by signal " << signal_number << '\n';
#else
        std::cerr << "orbiscope-flash: stopped by " << strsignal(signal_number) << '\n';
#endif
        return 128 + signal_number;
    }
    return flashed ? EXIT_OK : EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
    // The serial port code needs an application object; no event loop runs.
    QCoreApplication app(argc, argv);
    FlashOptions options;
    try {
        const std::vector<std::string> arguments = system_file::arguments(argc, argv);
        options = parse_flash_options(std::vector<std::string>(
            arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()));
    } catch (const UsageError& error) {
        std::cerr << "orbiscope-flash: " << error.what() << "\nTry 'orbiscope-flash --help'.\n";
        return EXIT_USAGE;
    }
    if (options.help) {
        std::cout << usage_text();
        return EXIT_OK;
    }
    if (options.check) return check(options.package);
    catch_stop_signals();
    return flash(options);
}
