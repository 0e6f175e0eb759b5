// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's whole contents, byte for byte, for tests that compare what a program wrote.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orbiscope::testing {

// Empty when the file cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace orbiscope::testing
