// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/sim_options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "orbiscope/protocol/kltr_commands.h"

namespace kltrsim {
namespace {

// Turns the argument list into a checked SimOptions, or throws UsageError with a message for the
// user. parse_options walks the arguments once and hands each value to a small parser that accepts
// the whole text or throws. Checks that involve several options wait until the walk is over, so
// options may come in any order. Fault lists wait too, since --bootloader decides which set of
// names applies.
double to_number(const std::string& text, const std::string& option) {
    double value = 0;
    const auto end = text.data() + text.size();
    // Independent of the locale, so the decimal sign is a point everywhere. Leading spaces and a
    // leading "+" are refused.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Stopping short of the end refuses "12abc". The parser itself accepts "inf" and "nan", hence
    // the test for a finite value.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw UsageError(option + ": not a number: '" + text + "'");
    return value;
}

// Text such as "1.5" is refused because parsing stops at the point, and a number too large for 64
// bits is refused by the error code.
std::int64_t to_whole(const std::string& text, const std::string& option) {
    std::int64_t value = 0;
    const auto end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw UsageError(option + ": not a whole number: '" + text + "'");
    return value;
}

// Gives one part more than there are separators and keeps empty ones: "a,,b" has three parts, and
// an empty text has one empty part. Callers can therefore read the first part without a check.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

Geodetic parse_position(const std::string& text) {
    const auto parts = split(text, ',');
    if (parts.size() != 3) throw UsageError("--position: expected LAT,LON,HEIGHT");
    const Geodetic p{to_number(parts[0], "--position"), to_number(parts[1], "--position"),
                     to_number(parts[2], "--position")};
    // The limits themselves are allowed. Keeping the start away from the poles matters because the
    // motion divides by the cosine of the latitude. Longitude may be given as -180..180 or 0..360.
    if (std::abs(p.lat_deg) > 85.0 || p.lon_deg < -180.0 || p.lon_deg > 360.0 ||
        std::abs(p.height_m) > 20000.0)
        throw UsageError("--position: latitude within ±85°, longitude -180..360°, height ±20 km");
    return p;
}

FaultRates parse_faults(const std::string& text) {
    FaultRates rates;
    // A rate is stored at the index of its name in this list, so the order of the names and of
    // rates.rate must agree.
    const auto& names = fault_names();
    for (const std::string& item : split(text, ',')) {
        const auto pair = split(item, '=');
        const auto found = std::find(names.begin(), names.end(), pair[0]);
        // An item without "=", or with two of them, fails on the part count. The names are written
        // out in the message, so a new fault has to be added to this text and to usage_text() as
        // well.
        if (pair.size() != 2 || found == names.end())
            throw UsageError(
                "--faults: expected NAME=RATE items, names: kltr-checksum, "
                "nmea-checksum, garbage, cut, silence, hangup");
        const double rate = to_number(pair[1], "--faults");
        if (rate < 0.0 || rate > 1.0) throw UsageError("--faults: a rate lies from 0 to 1");
        // A name given twice keeps the later rate; names not given keep the default of FaultRates.
        rates.rate[found - names.begin()] = rate;
    }
    return rates;
}

// Returns Unix seconds. The fields of parts hold the numbers as typed, the full year and months
// from 1, not the usual std::tm offsets, so they must not be passed to the C time functions.
std::int64_t parse_start(const std::string& text) {
    std::tm parts{};
    // Catches trailing text: sscanf returns 6 only if nothing follows the seconds, while
    // "12:00:00Z" fills this too and returns 7.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &tail) != 6 ||
        parts.tm_year < 1980)
        throw UsageError("--start: expected YYYY-MM-DDThh:mm:ss (UTC, from 1980)");
    // Checked first: the calendar arithmetic would carry a 13th month or a 99th minute over.
    const std::chrono::year_month_day date{std::chrono::year{parts.tm_year},
                                           std::chrono::month{static_cast<unsigned>(parts.tm_mon)},
                                           std::chrono::day{static_cast<unsigned>(parts.tm_mday)}};
    // The calendar check refuses days such as 2025-02-29. The tests for negative values are needed
    // because %2d also reads a sign, as in "-1". A leap second, 60, is refused.
    if (!date.ok() || parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59 ||
        parts.tm_hour < 0 || parts.tm_min < 0 || parts.tm_sec < 0)
        throw UsageError("--start: no such date or time: '" + text + "'");
    // Days since 1970 plus the time of day, without any time zone: 2026-01-01T12:00:00 is 20454
    // days and 43200 s, or 1767268800.
    const auto at = std::chrono::sys_days{date} + std::chrono::hours{parts.tm_hour} +
                    std::chrono::minutes{parts.tm_min} + std::chrono::seconds{parts.tm_sec};
    return at.time_since_epoch().count();
}

}  // namespace

// Expects the arguments without the program name. Later options overwrite earlier ones of the same
// kind.
SimOptions parse_options(const std::vector<std::string>& args) {
    SimOptions options;
    std::optional<std::string> faults;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--opt=value" and "--opt value" are the same; a value may begin with '-'.
        const std::size_t equals =
            args[i].rfind("--", 0) == 0 ? args[i].find('=') : std::string::npos;
        // Only the first "=" separates, so "--faults=cut=0.1" gives the option --faults and the
        // value "cut=0.1". Without one, the length is npos and the whole argument is the option.
        const std::string option = args[i].substr(0, equals);
        const std::optional<std::string> attached =
            equals == std::string::npos ? std::nullopt
                                        : std::optional<std::string>(args[i].substr(equals + 1));
        // Flags are checked for an attached value here, before their branches below, which would
        // otherwise ignore it silently. A new flag without a value belongs in this list too.
        if (attached && (option == "--help" || option == "--pty" || option == "--bootloader" ||
                         option == "--ionosphere"))
            throw UsageError(option + ": takes no value");
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--pty") {
            options.pty = true;
            continue;
        }
        if (option == "--bootloader") {
            // Counts as the choice of --pty, so --bootloader alone satisfies the output check
            // below, and --bootloader with --tcp or --output is refused.
            options.bootloader = options.pty = true;
            continue;
        }
        if (option == "--ionosphere") {
            options.ionosphere = true;
            continue;
        }
        // Everything left from here on is an option that takes a value, so a bare word or a single
        // dash is refused before the next argument is consumed.
        if (option.rfind("--", 0) != 0) throw UsageError("unknown argument '" + option + "'");
        if (!attached && i + 1 >= args.size()) throw UsageError(option + ": value missing");
        // Takes the next argument whatever it looks like, which lets "--position -33.9,151.2,20"
        // work. Advancing i keeps the loop from reading the value as an option.
        const std::string value = attached ? *attached : args[++i];
        if (option == "--output") {
            options.output_path = value;
        } else if (option == "--tcp") {
            const auto port = to_whole(value, option);
            // The range is checked on the 64-bit value, before the cast: 4294967376 would
            // otherwise shrink to port 80.
            if (port < 0 || port > 65535) throw UsageError("--tcp: a port from 0 to 65535");
            options.tcp_port = static_cast<int>(port);
        } else if (option == "--seconds") {
            // Fractions are allowed here, unlike --epochs: 0.5 is half a second of receiver time.
            options.seconds = to_number(value, option);
            if (*options.seconds <= 0) throw UsageError("--seconds: must be positive");
        } else if (option == "--epochs") {
            options.epochs = to_whole(value, option);
            if (*options.epochs <= 0) throw UsageError("--epochs: must be positive");
        } else if (option == "--seed") {
            // A negative seed is accepted and wraps round: -1 becomes the largest 64-bit value.
            options.seed = static_cast<std::uint64_t>(to_whole(value, option));
        } else if (option == "--position") {
            options.position = parse_position(value);
        } else if (option == "--motion") {
            if (value == "static")
                options.motion = Motion::stationary;
            else if (value == "walk")
                options.motion = Motion::walk;
            else if (value == "drive")
                options.motion = Motion::drive;
            else
                throw UsageError("--motion: static, walk or drive");
        } else if (option == "--protocol") {
            if (value == "nmea")
                options.receiver.protocol = OutputProtocol::nmea;
            else if (value == "kltr")
                options.receiver.protocol = OutputProtocol::kltr;
            else
                throw UsageError("--protocol: nmea or kltr");
        } else if (option == "--rate") {
            const auto rate = to_whole(value, option);
            // The permitted rates come from the protocol library, as does the list in the message,
            // so the two agree.
            if (!orbiscope::is_solution_rate(static_cast<double>(rate)))
                throw UsageError("--rate: " + orbiscope::solution_rate_choices());
            options.receiver.rate_hz = static_cast<int>(rate);
        } else if (option == "--faults") {
            faults = value;  // its names depend on --bootloader, which may come later
        } else if (option == "--save-images") {
            options.save_images_dir = value;
        } else if (option == "--start") {
            options.start_unix_seconds = parse_start(value);
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    // Each choice adds 0 or 1. The port is tested for presence, so port 0 counts, while an empty
    // output path counts as not given.
    const int outputs = options.pty + options.tcp_port.has_value() + !options.output_path.empty();
    // --help lifts only this check; bad values and the combinations below are still refused with
    // it.
    if (!options.help && outputs != 1)
        throw UsageError("give one of --pty, --tcp PORT, --output FILE");
    if (!options.save_images_dir.empty() && !options.bootloader)
        throw UsageError("--save-images: only with --bootloader");
    // The boot path takes plain fault names and the simulator takes NAME=RATE items, so only one
    // of the two parsers sees the text.
    if (faults && options.bootloader) {
        try {
            options.loader_faults = parse_loader_faults(*faults);
        } catch (const std::invalid_argument& error) {
            // Turned into a UsageError so that main prints the usage text and exits with 2, as for
            // other bad options.
            throw UsageError(std::string("--faults: ") + error.what());
        }
    } else if (faults) {
        options.faults = parse_faults(*faults);
    }
    return options;
}

std::string usage_text() {
    // Returned rather than printed, since main sends it to standard output for --help and to
    // standard error after a mistake. The literal is split only to insert the permitted rates; the
    // defaults and fault names are written by hand and must be kept in step with the code.
    return R"(Usage: kltr-sim (--pty | --tcp PORT | --output FILE) [options]
A simulated Keltara receiver: NMEA or KLTR output from a moving GPS and GLONASS sky, answering
the host's command frames on the pseudo-terminal.
  --pty                 open a pseudo-terminal; its device path is the first line printed;
                        output is paced in real time and commands are answered
  --tcp PORT            serve the data port on TCP at 127.0.0.1:PORT instead (0: a free
                        port); the first line printed is HOST:PORT; one host at a time
  --output FILE         write a recording (the raw byte stream) as fast as possible
  --seconds S           stop after S seconds of receiver time
  --epochs N            stop after N epochs
  --seed N              the sky, the path and the faults (default 1)
  --position LAT,LON,H  start position in degrees and metres (default 55.7558,37.6173,156)
  --motion M            static, walk or drive (default static)
  --ionosphere          the signals pass an ionosphere: code delayed and carrier phase
                        advanced on every band by the same electron content, (f1/f2)^2
                        more on L2, as a two-frequency solution expects (default: none)
  --protocol P          nmea or kltr (default nmea, as the receiver starts)
  --rate R              solution rate )" +
           orbiscope::solution_rate_choices() + R"( Hz (default 1)
  --start T             receiver time at the first epoch, YYYY-MM-DDThh:mm:ss UTC
                        (default: now on a pty or socket, 2026-01-01T12:00:00 for a file)
  --faults LIST         NAME=RATE items separated by commas; rates 0..1 per message for
                        kltr-checksum, nmea-checksum, garbage, cut; per epoch for silence
                        (6 s without output) and hangup (the line is closed and the run ends;
                        only epochs sent while the app has the line open count)
  --bootloader          play the receiver's boot path on the technical port instead (implies
                        --pty): the primary boot loader, the uploaded flash tool taking the
                        firmware chunk by chunk, then the primary loader again; once
                        the firmware is in, the identity poll is answered with the new
                        version
  --save-images DIR     with --bootloader: write each received item (bootloader.bin, arm.bin,
                        rxcore.bin, version.bin) and the uploaded flash_tool.bin into DIR
  With --bootloader, --faults takes names separated by commas: no-echo, late-answers
  (each upload packet answered 1.5 s late), no-sync, noise-before-sync, dd-once, dd-always
  (the first chunk arrives damaged once or every time), wrong-request, silence-after-sync,
  hangup-mid-transfer, no-return (silent after the last item instead of the loader),
  no-identity (the new firmware does not answer the identity poll), silence-after-first-item
  (the flash tool never asks for the second item), nmea-chatter (once polled, the new firmware
  sends NMEA sentences without end instead of its identity).
Every option with a value takes it either as "--option VALUE" or as "--option=VALUE".
Fault counts are reported on standard error at exit.
)";
}

}  // namespace kltrsim
