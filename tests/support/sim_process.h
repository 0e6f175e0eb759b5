// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver simulator kltr-sim as a child process on a pseudo-terminal, for end-to-end tests:
// open device() as the serial port; the simulator stops with the object.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orbiscope::testing {

class SimProcess {
  public:
    static std::string program() { return ORBISCOPE_BUILD_DIR "/tools/kltr-sim/kltr-sim"; }

    // Extra options after --pty, for example {"--protocol", "kltr", "--rate", "10"}; with
    // {"--tcp", "0", ...} the simulator serves on a socket instead, and device() is its
    // "127.0.0.1:PORT".
    explicit SimProcess(const std::vector<std::string>& options = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> args = {program()};
        if (std::find(options.begin(), options.end(), "--tcp") == options.end())
            args.push_back("--pty");
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line names the device; it comes before any output on the line.
        std::FILE* first = fdopen(out[0], "r");
        char line[256] = {};
        if (first && std::fgets(line, sizeof line, first))
            _device.assign(line, std::strcspn(line, "\n"));
        if (first) std::fclose(first);
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Empty when the simulator did not start.
    const std::string& device() const { return _device; }

    // Ends the simulator as the demo does (SIGTERM); returns its exit status, -1 if it died.
    int stop() {
        if (_pid <= 0) return _status;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return _status;
    }

  private:
    pid_t _pid = -1;
    int _status = -1;
    std::string _device;
};

}  // namespace orbiscope::testing
