// SPDX-License-Identifier: GPL-3.0-or-later
// orbiscope-decode: prints every message of a recording (the data log's "Binary" form, or any
// byte stream from the receiver) in one of the five message formats, or the status record per
// epoch or per message as JSON lines, and a summary of the input on standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbiscope-decode/decoder.h"
#include "orbiscope-decode/input_stream.h"
#include "orbiscope-decode/summary.h"
#include "orbiscope/build_config.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/protocol/recording_export.h"
#include "orbiscope/protocol/system_file.h"

namespace {

// These values are promised to scripts under "Exit status" in HELP; change both together.
constexpr int EXIT_UNREADABLE = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;
constexpr int EXIT_UNWRITABLE = 3;

constexpr const char* PROGRAM = "orbiscope-decode";

// Printed on its own after a refused command line and ahead of HELP for --help, so HELP does not
// repeat the synopsis.
constexpr const char* USAGE =
    "Usage: orbiscope-decode [OPTION]... [FILE | tcp://HOST:PORT | udp://HOST:PORT]\n";

// Options, status fields and exit codes are spelled out here by hand, and nothing ties the text to
// parse() or StatusJson::line(); a change there needs the matching change here.
constexpr const char* HELP =
    "Decode a recording of a Keltara GNSS receiver: KLTR frames and NMEA 0183 sentences\n"
    "(talkers GN, GL and GP), from FILE, or from standard input when FILE is - or missing.\n"
    "A live stream is read from a TCP or UDP socket (HOST a name, an IPv4 address, or an\n"
    "IPv6 address in brackets) until the peer closes the connection or the program is\n"
    "interrupted (Ctrl-C); each line is written as soon as it is complete.\n"
    "Each message is printed on its own line in the chosen format, or the receiver's state\n"
    "is printed as JSON lines with --status. The output depends only on the input bytes.\n"
    "A summary of the input goes to standard error at the end.\n"
    "\n"
    "Options:\n"
    "  -f, --format=NAME      print each message in format NAME: \"Parsed\" (the default),\n"
    "                         \"Binary\", \"Hex String\", \"Hex Tabular\" or\n"
    "                         \"Parsed + Hex Tabular\"\n"
    "  -s, --status[=WHEN]    print the status record as one JSON object a line instead:\n"
    "                         WHEN is \"epoch\" (the default: once an epoch, that is after\n"
    "                         each KLTR solution record, and for NMEA when the time of day\n"
    "                         moves on and at the end of the input) or \"message\" (after\n"
    "                         every message)\n"
    "      --hide-unused      leave satellites out of the status: for KLTR those the\n"
    "                         receiver did not use in its solution, for NMEA those heard\n"
    "                         without a signal (an empty or zero signal level)\n"
    "      --rinex=PREFIX     write RINEX 3.04 files instead: PREFIX.obs (observations of\n"
    "                         GPS and GLONASS, one epoch per KLTR solution record) and\n"
    "                         PREFIX.nav (each GPS and GLONASS ephemeris once)\n"
    "      --gpx=FILE         write the valid fixes as a GPX 1.1 track to FILE instead\n"
    "                         (time, position, height, fix, satellites used, DOP where the\n"
    "                         messages give it; KLTR heights are ellipsoidal, NMEA heights\n"
    "                         above mean sea level with the geoid height beside them)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "Status fields:\n"
    "  A line is one JSON object; a field is null until the input gives it a value.\n"
    "\n"
    "  utc          time of day, UTC, \"HH:MM:SS.ffffff\"\n"
    "  lat          latitude, degrees, WGS 84, north positive\n"
    "  lon          longitude, degrees, WGS 84, east positive: 0 to 360 for KLTR,\n"
    "               -180 to 180 for NMEA\n"
    "  alt          height, metres: above the ellipsoid (KLTR), above mean sea level\n"
    "               (NMEA)\n"
    "  speed        metres per second (NMEA knots and km/h are converted)\n"
    "  course       degrees from true north\n"
    "  fix          \"VALID\", \"NO FIX\", \"WRONG FIX\", \"DR\", \"RTK\", \"RTK FIXED\" or\n"
    "               \"RTK FLOAT\"\n"
    "  siv          satellites in view\n"
    "  sip          satellites used in the solution\n"
    "  used_gps     GPS satellites used in the solution\n"
    "  used_gln     GLONASS satellites used in the solution\n"
    "  pdop         the dilution of precision the receiver reports: GDOP for KLTR,\n"
    "               PDOP for NMEA\n"
    "  hdop         horizontal DOP; null for KLTR\n"
    "  vdop         vertical DOP; null for KLTR\n"
    "  raim_status  KLTR RAIM state; \"N/A\" for NMEA\n"
    "  used_groups  KLTR constellation mode; \"N/A\" for NMEA\n"
    "  satellites   ordered by system and number, each with system (0 GPS,\n"
    "               6 GLONASS), number (GLONASS from 1), elevation and azimuth\n"
    "               (degrees), snr (dB-Hz) and used (true or false)\n"
    "\n"
    "Summary:\n"
    "  The KLTR records by identifier and how many had a bad checksum, the NMEA sentences\n"
    "  by type, and what was not decoded: NMEA sentences with a bad checksum, malformed\n"
    "  ones, sentences of other talkers (GA, GB, BD and so on: this receiver family is\n"
    "  GPS and GLONASS), and bytes skipped as garbage.\n"
    "\n"
    "Exit status:\n"
    "  0  the input was decoded (messages that could not be decoded are only counted)\n"
    "  1  the input could not be opened or read\n"
    "  2  the command line was wrong\n"
    "  3  the output could not be written (disk full, closed pipe)\n"
    "\n"
    "Examples:\n"
    "  orbiscope-decode --status recording.bin > epochs.jsonl\n"
    "\n"
    "  orbiscope-decode --gpx track.gpx recording.bin\n"
    "\n"
    "  orbiscope-decode --rinex site recording.bin   (writes site.obs and site.nav)\n"
    "\n"
    "  orbiscope-decode --format \"Hex Tabular\" - < recording.bin | less\n"
    "\n"
    "  orbiscope-decode --status tcp://192.168.1.20:50012\n";

// The comparison is exact, capitals and spaces included: "Hex String" is known, "hex string" is
// not.
bool known_format(std::string_view name) {
    for (const auto format : orbiscope::message_format::FORMATS)
        if (format == name) return true;
    return false;
}

// Writes to standard error, so standard output carries nothing but data, and returns the exit
// status so that a caller can report and leave in one statement.
int bad_arguments(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", PROGRAM, why.c_str(),
                 USAGE, PROGRAM);
    return EXIT_BAD_ARGUMENTS;
}

// The defaults describe a run without arguments: standard input, printed as "Parsed" messages. An
// empty gpx_path or rinex_prefix means the export was not asked for.
struct CommandLine {
    orbiscope::decode::Options options;
    std::string input = "-";
    std::string gpx_path;      // a track instead of the messages
    std::string rinex_prefix;  // RINEX files instead of the messages
    bool help = false;
    bool version = false;
};

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances i past it.
std::optional<std::string_view> option_value(int argc, char** argv, int& i, std::string_view name) {
    // The caller must have checked is_option(arg, name) first, as the joined form is cut without
    // looking for the "=". For "--gpx=a.gpx" the name has 5 characters, so the value starts at
    // index 6: "a.gpx".
    const std::string_view arg = argv[i];
    if (arg == name) {
        // The option is the last word, so no value follows; the caller turns this into its own
        // message.
        if (i + 1 == argc) return std::nullopt;
        // Moving i here keeps the loop in parse() from taking the value for the input. The word is
        // used as it stands, even when it begins with a dash.
        return std::string_view(argv[++i]);
    }
    return arg.substr(name.size() + 1);
}

// The character after the name must be "=", so "--gpxfile" does not pass for "--gpx" and ends up
// as an unknown option.
bool is_option(std::string_view arg, std::string_view name) {
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// The command line, or the reason it was refused.
std::optional<std::string> parse(int argc, char** argv, CommandLine& line) {
    bool have_input = false;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Finds the joined form only. "--format=" gives an empty value rather than none, so it
        // still counts as that option and is then refused for its content.
        const auto value_of = [&](std::string_view name) -> std::optional<std::string_view> {
            if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
                return arg.substr(name.size() + 1);
            return std::nullopt;
        };
        // A lone "-" is standard input, not an option. After "--" every word lands here, which
        // lets a file whose name begins with a dash be given.
        if (options_done || arg == "-" || !arg.starts_with("-")) {
            if (have_input) return "only one input can be decoded at a time";
            line.input = arg;
            have_input = true;
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only noted: parsing goes on, so a wrong argument elsewhere on the line is still
            // refused before any help is shown.
            line.help = true;
        } else if (arg == "--version" || arg == "-V") {
            line.version = true;
        } else if (arg == "--status" || arg == "-s") {
            // The bare form does not take the next word as WHEN: in "--status recording.bin" that
            // word is the input. WHEN has to be joined with "=".
            line.options.status = orbiscope::decode::StatusMode::Epoch;
        } else if (const auto when = value_of("--status")) {
            if (*when == "epoch")
                line.options.status = orbiscope::decode::StatusMode::Epoch;
            else if (*when == "message")
                line.options.status = orbiscope::decode::StatusMode::Message;
            else
                return "--status takes \"epoch\" or \"message\", not \"" + std::string(*when) +
                       "\"";
        } else if (is_option(arg, "--gpx")) {
            const auto path = option_value(argc, argv, i, "--gpx");
            // An empty path must be refused here, because later code reads an empty gpx_path as
            // "no track wanted" and would print messages instead.
            if (!path || path->empty()) return "--gpx needs a file name";
            line.gpx_path = *path;
        } else if (is_option(arg, "--rinex")) {
            const auto prefix = option_value(argc, argv, i, "--rinex");
            if (!prefix || prefix->empty()) return "--rinex needs a file name prefix";
            line.rinex_prefix = *prefix;
        } else if (arg == "--hide-unused") {
            line.options.hide_unused = true;
        } else if (arg == "--format" || arg == "-f" || value_of("--format")) {
            // Both spellings end in the same check: "--format=Hex String" carries its value in the
            // word, while "--format" and "-f" take the following word and move i past it.
            std::string_view name;
            if (const auto value = value_of("--format")) {
                name = *value;
            } else {
                if (++i == argc) return std::string(arg) + " needs a format name";
                name = argv[i];
            }
            // Refusing unknown names here means the decoder is handed only names listed in
            // FORMATS, before any input is opened.
            if (!known_format(name)) return "unknown format \"" + std::string(name) + "\"";
            line.options.format = name;
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    // Each kind of output adds 0 or 1, so "--gpx t.gpx --status" gives 1 + 0 + 1 = 2 and is
    // refused. Repeating one option does not add up; its last value holds. --format is not counted
    // and may stand beside any of them.
    const int outputs = (line.gpx_path.empty() ? 0 : 1) + (line.rinex_prefix.empty() ? 0 : 1) +
                        (line.options.status == orbiscope::decode::StatusMode::Off ? 0 : 1);
    if (outputs > 1) return "--gpx, --rinex and --status cannot be combined";
    // An empty result is success; a string is the reason for refusal.
    return std::nullopt;
}

void print_summary(const orbiscope::StreamCounters& counters) {
    const std::string report = orbiscope::decode::summary_text(counters);
    // Puts the program name before every line of the report. With "a\nbc\n" the first line ends at
    // 1 and the next runs from 2 to 4; the search from 5 then finds nothing. Text after the last
    // line feed would not be printed, so summary_text() must end each line with one.
    std::size_t start = 0;
    for (std::size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        std::fprintf(stderr, "%s: %.*s\n", PROGRAM, static_cast<int>(end - start),
                     report.c_str() + start);
}

// --gpx or --rinex: the files, then the summary; an unwritable output is exit status 3.
int export_files(const CommandLine& line) {
    orbiscope::ExportOutcome outcome;
    // A readable name for the input, as "-" would say nothing inside an exported file. The RINEX
    // export gets its stem: "data/site.bin" becomes "site".
    const std::string name = line.input == "-" ? "standard input" : line.input;
    try {
        const auto stream = orbiscope::decode::open_input(line.input);
        outcome = line.gpx_path.empty()
                      ? orbiscope::export_rinex(*stream, line.rinex_prefix,
                                                std::filesystem::path(name).stem().string())
                      : orbiscope::export_gpx(*stream, line.gpx_path, name);
    } catch (const orbiscope::decode::InputNameError& error) {
        // InputNameError is itself a std::exception, so this handler has to come first; otherwise
        // a malformed socket name would end with status 1 instead of 2.
        return bad_arguments(error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, error.what());
        return EXIT_UNREADABLE;
    }
    // The exporters also report failure through the outcome, without throwing; input_failed tells
    // whether reading or writing went wrong, and so picks status 1 or 3.
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, outcome.error.c_str());
        return outcome.input_failed ? EXIT_UNREADABLE : EXIT_UNWRITABLE;
    }
    print_summary(outcome.counters);
    // main() comes here only with a track or a RINEX prefix set, and parse() refuses both at once,
    // so an empty gpx_path means RINEX.
    if (line.gpx_path.empty())
        std::fprintf(stderr, "%s: %ld observation epochs written to %s.obs, navigation to %s.nav\n",
                     PROGRAM, outcome.written, line.rinex_prefix.c_str(),
                     line.rinex_prefix.c_str());
    else
        std::fprintf(stderr, "%s: %ld track points written to %s\n", PROGRAM, outcome.written,
                     line.gpx_path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Owns the text that utf8_argv points into, so it must outlive the parsing. CommandLine keeps
    // strings of its own and does not depend on it afterwards.
    std::vector<std::string> arguments = orbiscope::system_file::arguments(argc, argv);
    // Filled only once the vector of strings is complete: growing that vector could move the
    // strings and leave the pointers dangling.
    std::vector<char*> utf8_argv;
    for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
    CommandLine line;
    if (const auto refused = parse(static_cast<int>(utf8_argv.size()), utf8_argv.data(), line))
        return bad_arguments(*refused);
    // Help wins when --version is given too. Both answer before the input is opened.
    if (line.help) {
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        // Output is buffered, so a full disk or a closed pipe may show only at the flush; its
        // result decides the exit status.
        return std::fflush(stdout) == 0 ? 0 : EXIT_UNWRITABLE;
    }
    if (line.version) {
        std::printf("%s (Orbiscope for Keltara) %s\n", PROGRAM, orbiscope::build::VERSION);
        return std::fflush(stdout) == 0 ? 0 : EXIT_UNWRITABLE;
    }

    // The output is the same bytes on every system: no CR before each line feed on Windows.
    orbiscope::system_file::set_binary(stdout);
    orbiscope::system_file::set_binary(stderr);
    // Exports go to their own named files, so they leave before the buffer of standard output is
    // set up.
    if (!line.gpx_path.empty() || !line.rinex_prefix.empty()) return export_files(line);

    // A live stream's lines are wanted as they come, a recording's as fast as they go.
    static char out_buffer[1 << 16];
    // The buffer is static because stdio may use it until the exit flush, after the locals of
    // main() are gone. setvbuf has to come before the first output on the stream.
    std::setvbuf(stdout, out_buffer,
                 orbiscope::decode::is_socket_name(line.input) ? _IOLBF : _IOFBF,
                 sizeof out_buffer);
    orbiscope::decode::Summary summary;
    try {
        const auto stream = orbiscope::decode::open_input(line.input);
        summary = orbiscope::decode::decode_stream(*stream, line.options, stdout);
        // The last lines may still sit in the buffer, so success is known only after this flush.
        // Throwing sends a failure down the same path as a refused line inside decode_stream().
        if (std::fflush(stdout) != 0) throw orbiscope::decode::OutputError(std::strerror(errno));
    } catch (const orbiscope::decode::InputNameError& error) {
        return bad_arguments(error.what());
    } catch (const orbiscope::decode::OutputError& error) {
        // Must stand before the std::exception handler, which would otherwise catch OutputError
        // and give status 1 instead of 3.
        std::fprintf(stderr, "%s: cannot write the output: %s\n", PROGRAM, error.what());
        return EXIT_UNWRITABLE;
    } catch (const std::exception& error) {
        // Lines decoded before the input failed are pushed out ahead of the error text. The result
        // is not checked, as the status is already 1.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", PROGRAM, error.what());
        return EXIT_UNREADABLE;
    }
    // Reached only when all the input was decoded and written; the error paths print no summary.
    print_summary(summary.counters);
    return 0;
}
