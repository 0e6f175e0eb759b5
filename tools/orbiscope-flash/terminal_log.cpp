// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-flash/terminal_log.h"

#include "orbiscope/firmware/update_log.h"

namespace orbiscope::flash_cli {

namespace {
// Back to the start of the line and clear it.
constexpr const char* REWRITE_LINE = "\r\033[K";
}  // namespace

TerminalLog::TerminalLog(std::ostream& out, bool rewrite_in_place)
    : _out(out), _in_place(rewrite_in_place) {}

void TerminalLog::log(const std::string& text, bool rewrite, bool strip) {
    const std::string message = strip ? strip_blanks(text) : text;
    // The line break that ends the previous text is written only now.
    if (_started) _out << (rewrite && !_blank && _in_place ? REWRITE_LINE : "\n");
    _out << message << std::flush;
    _started = true;
    _blank = _blank && strip_blanks(message).empty();
}

void TerminalLog::finish() {
    if (_started) _out << '\n' << std::flush;
    _started = false;
}

}  // namespace orbiscope::flash_cli
