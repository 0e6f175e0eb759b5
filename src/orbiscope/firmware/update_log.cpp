// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/update_log.h"

#include <algorithm>

namespace orbiscope {
namespace {

constexpr const char* BLANKS = " \t\r\n\v\f";

}  // namespace

std::string strip_blanks(const std::string& text) {
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

void append_to_log(std::string& log_text, const std::string& text, bool rewrite, bool strip) {
    if (rewrite && log_text.find_first_not_of(BLANKS) != std::string::npos) {
        // The last line is what lies before the final line break (a user may have typed past it).
        const std::size_t end = log_text.back() == '\n' ? log_text.size() - 1 : log_text.size();
        const auto cut = end == 0 ? std::string::npos : log_text.rfind('\n', end - 1);
        log_text.erase(cut == std::string::npos ? 0 : cut + 1);
    }
    log_text += (strip ? strip_blanks(text) : text) + "\n";
}

void UpdateLog::log(const std::string& text, bool rewrite, bool strip) {
    append_to_log(_text, text, rewrite, strip);
}

std::vector<std::string> UpdateLog::lines() const {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = _text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(_text.substr(from, at - from));
    return out;
}

std::string UpdateLog::last_line() const {
    const auto all = lines();
    const auto found = std::find_if(all.rbegin(), all.rend(),
                                    [](const std::string& line) { return !line.empty(); });
    return found == all.rend() ? std::string() : *found;
}

}  // namespace orbiscope
