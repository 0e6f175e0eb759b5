// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows bridge control run under Wine against the fake CP210xRuntime.dll beside this
// program. COM51..COM54 are files (see run_under_wine.sh) whose first lines are the interface
// names a bridge reports; the fake library logs every call with the name behind its handle.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "orbiscope/firmware/windows_cp210x_runtime.h"

using namespace orbiscope;

namespace {

// Runs tables of cases against the bridge control and compares three things for each: the error
// message, the result and the exact sequence of library calls. All calls meet in one log file, to
// which the fake library and the sleep function both append, so the order of writes and pauses can
// be checked too. The log is deleted and the environment variables that steer the fake library are
// set anew before each table case. Discovery, latch writes and reset come first, then a port held
// by another handle, then the interface names for the port list. The exit code is 0 only if
// nothing failed.
const char* LOG = "fake_cp210x.log";
const std::string PORTS_NOT_FOUND =
    "Невозможно найти виртуальные COM-порты, принадлежащие устройству";

// Reads the file anew on each call. A missing file gives an empty list, which is what a case
// without any library call expects.
std::vector<std::string> logged() {
    std::vector<std::string> lines;
    std::ifstream file(LOG);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Passed to the runtime as its sleep function: it notes the pause instead of waiting. Opening for
// append and closing at once puts the line between the library calls made before and after it.
void log_sleep(std::chrono::milliseconds duration) {
    std::ofstream(LOG, std::ios::app) << "sleep " << duration.count() << "\n";
}

// A null module handle stands for the running program. The returned length limits the string to
// the path itself, and the + 1 keeps the final backslash, so a folder name can be appended
// directly.
std::string program_folder() {
    char path[MAX_PATH] = {};
    std::string folder(path, GetModuleFileNameA(nullptr, path, sizeof path));
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

struct Case {
    const char* name;
    std::vector<std::string> ports;                 // what the enumeration lists for the bridge
    // Comma-separated, used up call by call: "0,4" lets the first call succeed and refuses the
    // second with 4. An empty text leaves the variable unset.
    const char* statuses;                           // the fake library's next statuses
    std::function<std::string(Cp210xRuntime&)> op;  // returns what it found, if anything
    std::string failure;  // expected message; a trailing '*' means "starts with"
    std::string found;    // expected result of op
    // Compared line by line, so a missing, extra or misplaced call fails the case.
    std::vector<std::string> calls;
    // Has a default so that only the case about a missing library needs to give it.
    std::string dll_folder = {};
};

// Standard port first, then enhanced: "COM52 COM51" means that COM52 is the standard one. When the
// search throws, nothing is returned and the found text stays empty.
const auto DISCOVER = [](Cp210xRuntime& r) {
    const BridgePorts ports = r.find_cp2105s_ports();
    return ports.standard + " " + ports.enhanced;
};
// Builds the operation for one port and value. Both are captured by value, since the function runs
// long after this call has returned.
std::function<std::string(Cp210xRuntime&)> bootm2(const char* port, int value) {
    return [=](Cp210xRuntime& r) {
        r.set_bootm2_value(port, value);
        return std::string();
    };
}
const auto RESET = [](Cp210xRuntime& r) {
    r.cp2105_reset("COM52");
    return std::string();
};

// An empty expectation is met only by an empty message, meaning no error. With a '*' at the end,
// the text before it must be followed by at least one more character: "could not open port
// 'COM59': *" needs a reason after the colon.
bool matches(const std::string& got, const std::string& expected) {
    if (!expected.empty() && expected.back() == '*')
        return got.rfind(expected.substr(0, expected.size() - 1), 0) == 0 &&
               got.size() > expected.size();
    return got == expected;
}

// Starts each entry on an indented line of its own, so a wrong call sequence is readable in the
// failure output.
std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines) text << "\n    " << line;
    return text.str();
}

}  // namespace

int main() {
    const std::string GDIS = "GetDeviceInterfaceString ";
    // The case with two bridges, traced: COM53 (UART 1) is taken as enhanced, COM52 as standard,
    // then COM51 replaces COM53 as enhanced and COM54 (UART 0) replaces COM52 as standard, which
    // gives "COM54 COM51". All four names are read, as the search does not stop at the first pair.
    const std::vector<Case> cases = {
        {"discovery by the words Standard and Enhanced",
         {"COM51", "COM52"},
         "",
         DISCOVER,
         "",
         "COM52 COM51",
         {GDIS + "Enhanced Com Port ascii=1", GDIS + "Standard Com Port ascii=1"}},
        {"discovery by UART 0 and UART 1",
         {"COM54", "COM53"},
         "",
         DISCOVER,
         "",
         "COM54 COM53",
         {GDIS + "UART 0 ascii=1", GDIS + "UART 1 ascii=1"}},
        {"two bridges: the last match in enumeration order wins",
         {"COM53", "COM52", "COM51", "COM54"},
         "",
         DISCOVER,
         "",
         "COM54 COM51",
         {GDIS + "UART 1 ascii=1", GDIS + "Standard Com Port ascii=1",
          GDIS + "Enhanced Com Port ascii=1", GDIS + "UART 0 ascii=1"}},
        {"a port whose name the library cannot read gets no role",
         {"COM51", "COM52"},
         "0,5",
         DISCOVER,
         PORTS_NOT_FOUND,
         "",
         {GDIS + "Enhanced Com Port ascii=1", GDIS + "Standard Com Port ascii=1"}},
        {"only one port enumerated",
         {"COM51"},
         "",
         DISCOVER,
         PORTS_NOT_FOUND,
         "",
         {GDIS + "Enhanced Com Port ascii=1"}},
        {"a port that does not open ends the discovery",
         {"COM51", "COM59", "COM52"},
         "",
         DISCOVER,
         "could not open port 'COM59': *",
         "",
         {GDIS + "Enhanced Com Port ascii=1"}},
        {"BOOTM2 high",
         {},
         "",
         bootm2("COM51", 1),
         "",
         "",
         {"WriteLatch Enhanced Com Port mask=1 latch=1"}},
        {"BOOTM2 low",
         {},
         "",
         bootm2("COM51", 0),
         "",
         "",
         {"WriteLatch Enhanced Com Port mask=1 latch=0"}},
        {"BOOTM2 refused",
         {},
         "3",
         bootm2("COM51", 0),
         "BOOTM2 на модуле не был установлен в состояние 0",
         "",
         {"WriteLatch Enhanced Com Port mask=1 latch=0"}},
        {"reset pulse",
         {},
         "",
         RESET,
         "",
         "",
         {"WriteLatch Standard Com Port mask=1 latch=0", "sleep 300",
          "WriteLatch Standard Com Port mask=1 latch=1"}},
        {"reset: a refused low write is not followed by the high one",
         {},
         "4",
         RESET,
         "Couldn't write settings.",
         "",
         {"WriteLatch Standard Com Port mask=1 latch=0"}},
        {"reset: refused high write",
         {},
         "0,4",
         RESET,
         "Couldn't write settings.",
         "",
         {"WriteLatch Standard Com Port mask=1 latch=0", "sleep 300",
          "WriteLatch Standard Com Port mask=1 latch=1"}},
        {"no library in the given folder",
         {},
         "",
         bootm2("COM51", 1),
         "Could not find CP210xRuntime.dll.",
         "",
         {},
         program_folder() + "no-such-folder\\"},
    };

    int passed = 0, failed = 0;
    // Prints only failures and returns its condition. Callers write "check(...) && ok" in this
    // order so that the later checks still run after an earlier one has failed.
    auto check = [&](bool ok, const Case& c, const std::string& what) {
        if (ok) return true;
        std::printf("FAILED %s: %s\n", c.name, what.c_str());
        return false;
    };
    for (const Case& c : cases) {
        // The log is only ever appended to, so lines of the previous case would otherwise count
        // for this one.
        DeleteFileA(LOG);
        SetEnvironmentVariableA("FAKE_CP210X_LOG", LOG);
        // A null value removes the variable, so statuses of the previous case do not leak into one
        // that asks for none.
        SetEnvironmentVariableA("FAKE_CP210X_STATUS", *c.statuses ? c.statuses : nullptr);
        WindowsCp210xRuntime runtime([&c] { return c.ports; }, log_sleep, c.dll_folder);
        std::string failure, found;
        // Only the bridge's own error type is caught; any other exception ends the program.
        try {
            found = c.op(runtime);
        } catch (const Cp210xError& e) {
            failure = e.what();
        }
        bool ok = check(matches(failure, c.failure), c, "failure \"" + failure + "\"");
        ok = check(found == c.found, c, "found \"" + found + "\"") && ok;
        ok = check(logged() == c.calls, c, "calls" + joined(logged())) && ok;
        ++(ok ? passed : failed);
    }

    // The port is opened without sharing: while another handle holds it, discovery fails.
    {
        // Gives check() a name to print; its other fields are not used here.
        const Case c{"a port held elsewhere", {}, "", DISCOVER, "", "", {}};
        // This handle itself permits sharing for reading and writing. The conflict therefore comes
        // from the runtime's own open, which grants none. COM51 comes first in the list and is
        // free, so the error has to name COM52.
        HANDLE held = CreateFileA("\\\\.\\COM52", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        WindowsCp210xRuntime runtime(
            [] {
                return std::vector<std::string>{"COM51", "COM52"};
            },
            log_sleep);
        std::string failure;
        try {
            runtime.find_cp2105s_ports();
        } catch (const Cp210xError& e) {
            failure = e.what();
        }
        // If COM52 could not be held in the first place, the second check is skipped, as its
        // outcome would mean nothing.
        const bool ok = check(held != INVALID_HANDLE_VALUE, c, "COM52 did not open") &&
                        check(matches(failure, "could not open port 'COM52': *"), c,
                              "failure \"" + failure + "\"");
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        ++(ok ? passed : failed);
    }

    // The port list's interface names: every port of the bridge gets what can be read of it.
    struct NamesCase {
        const char* name;
        std::vector<std::string> ports;
        std::vector<std::string> held;  // ports this program holds open
        const char* statuses;
        // One entry per port, in the order of the ports; empty where no name could be read.
        std::vector<std::string> names;
        std::vector<std::string> calls;
        std::string dll_folder = {};
    };
    // Unlike discovery, a failure here costs only the port concerned. With the single status "7",
    // COM53 gets "Error: 7" as its text, and COM54 after it is read normally as "UART 0". A held
    // port and one that does not open leave no line in the log, because the library is not asked
    // about them.
    const std::vector<NamesCase> names_cases = {
        {"the names of the bridge's ports, in order",
         {"COM54", "COM53"},
         {},
         "",
         {"UART 0", "UART 1"},
         {GDIS + "UART 0 ascii=1", GDIS + "UART 1 ascii=1"}},
        {"a port this program holds is not opened",
         {"COM51", "COM52"},
         {"COM51"},
         "",
         {"", "Standard Com Port"},
         {GDIS + "Standard Com Port ascii=1"}},
        {"an error status is shown as the library's number",
         {"COM53", "COM54"},
         {},
         "7",
         {"Error: 7", "UART 0"},
         {GDIS + "UART 1 ascii=1", GDIS + "UART 0 ascii=1"}},
        {"a port that does not open gets no name; the next one does",
         {"COM59", "COM52"},
         {},
         "",
         {"", "Standard Com Port"},
         {GDIS + "Standard Com Port ascii=1"}},
        {"no library: no names",
         {"COM51", "COM52"},
         {},
         "",
         {"", ""},
         {},
         program_folder() + "no-such-folder\\"},
    };
    for (const NamesCase& c : names_cases) {
        DeleteFileA(LOG);
        SetEnvironmentVariableA("FAKE_CP210X_LOG", LOG);
        SetEnvironmentVariableA("FAKE_CP210X_STATUS", *c.statuses ? c.statuses : nullptr);
        // Tells the function under test which ports to leave alone; no handle is really open in
        // these cases.
        const auto held = [&c](const std::string& port) {
            return std::find(c.held.begin(), c.held.end(), port) != c.held.end();
        };
        const std::vector<std::string> names =
            win::bridge_interface_names(c.ports, held, c.dll_folder);
        // check() takes a Case, so the name is wrapped in one. Its operation is empty and is not
        // called.
        const Case shown{c.name, {}, "", nullptr, "", "", {}};
        bool ok = check(names == c.names, shown, "names" + joined(names));
        ok = check(logged() == c.calls, shown, "calls" + joined(logged())) && ok;
        ++(ok ? passed : failed);
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    // Lets the calling script tell success from failure without reading the output.
    return failed == 0 ? 0 : 1;
}
