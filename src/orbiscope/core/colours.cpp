// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/colours.h"

#include <QString>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace orbiscope {

namespace {

// The X11 colours that the program draws with, and those X11 names whose colour differs from the
// SVG colour of the same name. Every other name goes to Qt's SVG table.
const std::map<std::string, QRgb, std::less<>>& x11_table() {
    static const std::map<std::string, QRgb, std::less<>> table = {
        {"aquamarine2", 0x76eec6},   {"black", 0x000000},   {"cyan", 0x00ffff},
        {"deepskyblue", 0x00bfff},   {"gray", 0xbebebe},    {"green", 0x00ff00},
        {"green2", 0x00ee00},        {"hotpink", 0xff69b4}, {"maroon", 0xb03060},
        {"mediumpurple1", 0xab82ff}, {"orange", 0xffa500},  {"purple", 0xa020f0},
        {"red", 0xff0000},           {"salmon", 0xfa8072},  {"steelblue", 0x4682b4},
        {"white", 0xffffff},         {"yellow", 0xffff00},
    };
    return table;
}

std::string normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Tk spells grey both ways.
    if (out.starts_with("grey")) out.replace(0, 4, "gray");
    return out;
}

// X11 "gray0" to "gray100": N percent of white, rounded.
std::optional<QColor> numbered_grey(std::string_view name) {
    constexpr std::string_view prefix = "gray";
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    int percent = -1;
    const char* end = name.data() + name.size();
    const auto [ptr, error] = std::from_chars(name.data() + prefix.size(), end, percent);
    if (error != std::errc() || ptr != end || percent < 0 || percent > 100) return std::nullopt;
    const int level = static_cast<int>(std::lround(percent * 255 / 100.0));
    return QColor(level, level, level);
}

}  // namespace

QColor colour(std::string_view name) {
    const std::string key = normalised(name);
    const auto& table = x11_table();
    if (const auto found = table.find(key); found != table.end()) return QColor(found->second);
    if (const auto grey = numbered_grey(key)) return *grey;
    return QColor::fromString(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QColor colour(const QString& name) {
    return colour(name.toStdString());
}

}  // namespace orbiscope
