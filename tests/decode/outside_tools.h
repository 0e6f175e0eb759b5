// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running our programs and the outside judges (GPSBabel, RTKLIB) from a test: a scratch folder
// per test, a shell command's exit status, and whole files read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_contents.h"

namespace outside {

namespace fs = std::filesystem;

inline const std::string SIMULATOR = ORBISCOPE_BUILD_DIR "/tools/kltr-sim/kltr-sim";
inline const std::string DECODER = ORBISCOPE_BUILD_DIR "/tools/orbiscope-decode/orbiscope-decode";

using orbiscope::testing::read_file;

inline std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The exit status of a shell command, -1 when it did not exit.
inline int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool installed(const std::string& program) {
    return run("command -v " + program + " >/dev/null 2>&1") == 0;
}

// A folder of its own for each test, removed afterwards unless the test failed.
class ScratchTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("orbiscope-" + std::string(info->test_suite_name()) +
                                           "-" + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The simulator's recording of `options` in the scratch folder.
    fs::path simulate(const std::string& name, const std::string& options) {
        const fs::path path = dir / name;
        EXPECT_EQ(run(SIMULATOR + " --output " + path.string() + " " + options + " 2>/dev/null"), 0)
            << options;
        return path;
    }
};

}  // namespace outside
