// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update log on standard output. The last line is held open, so that a progress update can
// replace it in place on a terminal; elsewhere (a pipe, a file) every line stays.
#include <ostream>
#include <string>

namespace orbiscope::flash_cli {

class TerminalLog {
  public:
    TerminalLog(std::ostream& out, bool rewrite_in_place);

    // The dialog's rules: `strip` trims the text; `rewrite` replaces the last line unless the log
    // holds nothing but blanks; every text ends with a line break.
    void log(const std::string& text, bool rewrite, bool strip);
    // Closes the last line.
    void finish();

  private:
    std::ostream& _out;
    bool _in_place;
    bool _started = false;
    bool _blank = true;
};

}  // namespace orbiscope::flash_cli
