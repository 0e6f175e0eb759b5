// orbiscope-decode: prints every message of a recording (the data log's "Binary" form, or any
// byte stream from the receiver) in one of the five message formats, or the status record after
// each message as JSON lines.
#include <cstdio>
#include <string>
#include <string_view>

#include "orbiscope-decode/decoder.h"
#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/message_format.h"

namespace {

constexpr int EXIT_BAD_ARGUMENTS = 2;
constexpr int EXIT_UNREADABLE = 1;

constexpr const char* USAGE =
    "usage: orbiscope-decode [--format NAME] [--status] [--hide-unused] [FILE|-]\n"
    "\n"
    "Decodes a recording of a Keltara receiver (KLTR frames and NMEA sentences) from FILE,\n"
    "or from standard input when FILE is - or missing.\n"
    "\n"
    "  --format NAME   message format: \"Parsed\" (default), \"Binary\", \"Hex String\",\n"
    "                  \"Hex Tabular\" or \"Parsed + Hex Tabular\"\n"
    "  --status        print the status record after each message, as one JSON line\n"
    "  --hide-unused   leave satellites that are not used in the solution out of the status\n"
    "  --help          show this text\n";

bool known_format(std::string_view name) {
    for (const auto format : orbiscope::message_format::FORMATS)
        if (format == name) return true;
    return false;
}

int bad_arguments(const std::string& why) {
    std::fprintf(stderr, "orbiscope-decode: %s\n\n%s", why.c_str(), USAGE);
    return EXIT_BAD_ARGUMENTS;
}

}  // namespace

int main(int argc, char** argv) {
    orbiscope::decode::Options options;
    std::string input = "-";
    bool have_input = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--status") {
            options.status = true;
        } else if (arg == "--hide-unused") {
            options.hide_unused = true;
        } else if (arg == "--format") {
            if (++i == argc) return bad_arguments("--format needs a format name");
            if (!known_format(argv[i]))
                return bad_arguments(std::string("unknown format ") + argv[i]);
            options.format = argv[i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            return bad_arguments(std::string("unknown option ") + argv[i]);
        } else if (have_input) {
            return bad_arguments("only one input can be decoded at a time");
        } else {
            input = arg;
            have_input = true;
        }
    }

    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    try {
        orbiscope::FileStream stream(input == "-" ? "/dev/stdin" : input);
        const auto counts = orbiscope::decode::decode_stream(stream, options, stdout);
        if (counts.unparsed > 0)
            std::fprintf(stderr, "orbiscope-decode: %ld unparsed messages skipped\n",
                         counts.unparsed);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "orbiscope-decode: %s\n", error.what());
        return EXIT_UNREADABLE;
    }
    return std::fflush(stdout) == 0 ? 0 : EXIT_UNREADABLE;
}
