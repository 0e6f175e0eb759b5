// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the vendor's CP210xRuntime.dll. The "port" behind each handle is a file whose
// first line is the interface name the bridge would report. Every call is appended to the file
// named by FAKE_CP210X_LOG; FAKE_CP210X_STATUS ("0,4") scripts the statuses of the next calls,
// one taken per call, and 0 when it runs out.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string environment(const char* name) {
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::int32_t next_status() {
    std::string script = environment("FAKE_CP210X_STATUS");
    if (script.empty()) return 0;
    const std::size_t comma = script.find(',');
    const std::int32_t status = std::stoi(script.substr(0, comma));
    const std::string rest = comma == std::string::npos ? "" : script.substr(comma + 1);
    SetEnvironmentVariableA("FAKE_CP210X_STATUS", rest.empty() ? nullptr : rest.c_str());
    return status;
}

// The port's name as its first line says; "?" when the handle cannot be read, which a test
// sees as a handle opened without read access or on the wrong thing.
std::string port_name(HANDLE port) {
    char text[128] = {};
    DWORD got = 0;
    if (SetFilePointer(port, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(port, text, sizeof text - 1, &got, nullptr))
        return "?";
    std::string name(text, got);
    return name.substr(0, name.find('\n'));
}

void log(const std::string& line) {
    if (FILE* file = std::fopen(environment("FAKE_CP210X_LOG").c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

}  // namespace

extern "C" __declspec(dllexport) std::int32_t WINAPI
    CP210xRT_WriteLatch(HANDLE port, std::uint16_t mask, std::uint16_t latch) {
    // Writing proves the handle was opened for writing, as the real library needs it.
    const char written[] = "latch\n";
    DWORD put = 0;
    const bool writable = SetFilePointer(port, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                          WriteFile(port, written, sizeof written - 1, &put, nullptr);
    char line[160];
    std::snprintf(line, sizeof line, "WriteLatch %s mask=%u latch=%u%s", port_name(port).c_str(),
                  mask, latch, writable ? "" : " (read-only handle)");
    log(line);
    return next_status();
}

extern "C" __declspec(dllexport) std::int32_t WINAPI
    CP210xRT_GetDeviceInterfaceString(HANDLE port, void* buffer, std::uint8_t* length,
                                      BOOL convert_to_ascii) {
    const std::string name = port_name(port);
    log("GetDeviceInterfaceString " + name + " ascii=" + std::to_string(convert_to_ascii));
    const std::int32_t status = next_status();
    if (status != 0) return status;
    // Fills the whole 256-byte buffer as the real one may, with the name and NULs after it.
    std::memset(buffer, 0, 256);
    std::memcpy(buffer, name.data(), name.size());
    *length = static_cast<std::uint8_t>(name.size());
    return 0;
}
