// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update log as the flashing run writes it: lines of text, the last of which a progress update
// may replace. The dialog shows the same lines; a command-line flasher or a test keeps them here.
#include <functional>
#include <string>
#include <vector>

namespace orbiscope {

// The caller's logging operation: `rewrite` replaces the last line, `strip` trims the text of
// surrounding white space first. Callers add a line break after every text.
using LogMethod = std::function<void(const std::string& text, bool rewrite, bool strip)>;

class UpdateLog {
  public:
    // With `rewrite`, the last line goes first unless the log holds only white space; then the
    // text and a line break are appended, so a text ending in a line break leaves an empty line.
    void log(const std::string& text, bool rewrite = false, bool strip = true);
    LogMethod method() {
        return [this](const std::string& text, bool rewrite, bool strip) {
            log(text, rewrite, strip);
        };
    }

    // The lines, without the empty one that the final line break opens.
    std::vector<std::string> lines() const;
    // The last line that has text in it, or empty.
    std::string last_line() const;

  private:
    std::string _text;
};

// The text without the white space around it.
std::string strip_blanks(const std::string& text);

// Text from a package made printable: control characters (C0, DEL, C1) and bytes that are no
// UTF-8 become \xNN (C1 characters \u00NN) and a backslash \\, so that a version text cannot
// steer the terminal or the log.
std::string with_controls_escaped(const std::string& text);

// The log's rule applied to the whole text of a log (which ends in a line break unless empty).
void append_to_log(std::string& log_text, const std::string& text, bool rewrite, bool strip);

}  // namespace orbiscope
