// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/windows_cp210x_runtime.h"

#include <windows.h>

#include <array>
#include <cstdio>

#include "orbiscope/firmware/cp210x_constants.h"
#include "orbiscope/firmware/cp210x_strings.h"
#include "orbiscope/protocol/windows_text.h"

namespace orbiscope {

namespace {

// Reads interface names and sets a GPIO latch on the USB bridge through two functions looked up at
// run time in CP210xRuntime.dll. A win::CP210xRuntime object keeps the DLL loaded for its lifetime
// but opens and closes the COM port around each library call, so the port has to be free at that
// moment. WindowsCp210xRuntime builds such an object per operation: the search tells the ports
// apart by name, and the other two operations write the latch of the port they are given. Failures
// there are thrown as Cp210xError, while bridge_interface_names turns them into empty names.
constexpr std::chrono::milliseconds RESET_PULSE{300};
constexpr std::size_t INTERFACE_STRING_SIZE = 256;

// The folder names are UTF-8 here; the system's wide forms hold every name, where the ANSI
// ones fail for folders outside the code page.
std::string program_folder() {
    // Windows paths stay below 32768 wide characters, so the buffer takes even an extended-length
    // path whole.
    std::array<wchar_t, 32768> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::string folder = windows_text::utf8(path.data(), length);
    // Keeps the trailing separator: "C:\app\tool.exe" gives "C:\app\". Without a separator, npos +
    // 1 wraps to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Closes the port on every way out of a library call.
class PortHandle {
  public:
    // Takes ownership of an open handle. The destructor closes it unconditionally, which works
    // because open_com_port throws instead of returning an invalid one.
    explicit PortHandle(void* handle) : _handle(handle) {}
    ~PortHandle() { CloseHandle(_handle); }
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;
    void* get() const { return _handle; }

  private:
    void* _handle;
};

// GetProcAddress hands out a generic function pointer; void(*)() is the type that converts to the
// real one without a warning.
template <typename Function>
Function library_function(HMODULE library, const char* name) {
    // A name the library does not export comes back as null, which the constructor tests for.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

}  // namespace

namespace win {

CP210xRuntime::CP210xRuntime(std::string port_name, std::string dll_folder)
    : _port_name(std::move(port_name)) {
    if (dll_folder.empty()) dll_folder = program_folder();
    // An empty folder stays empty, because a lone backslash would point at the root of the current
    // drive.
    if (!dll_folder.empty() && dll_folder.back() != '\\' && dll_folder.back() != '/')
        dll_folder += '\\';
    const std::string path = dll_folder + "CP210xRuntime.dll";
    // Given a full path, this flag makes Windows look for the DLL's own dependencies in the DLL's
    // folder instead of the program's.
    HMODULE library =
        LoadLibraryExW(windows_text::wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library) {
        _write_latch = library_function<WriteLatch>(library, "CP210xRT_WriteLatch");
        _get_device_interface_string = library_function<GetDeviceInterfaceString>(
            library, "CP210xRT_GetDeviceInterfaceString");
    }
    // A library lacking either function counts as not loaded. Since _library is set only after
    // this check, a non-null _library means both pointers can be called. The constructor reports
    // the failure without throwing; the exception follows at the first library call.
    if (!library || !_write_latch || !_get_device_interface_string) {
        std::printf("%s\n", cp210x_strings::DLL_NOT_FOUND.c_str());
        std::fflush(stdout);
        if (library) FreeLibrary(library);
        _write_latch = nullptr;
        _get_device_interface_string = nullptr;
        return;
    }
    _library = library;
}

CP210xRuntime::~CP210xRuntime() {
    if (_library) FreeLibrary(static_cast<HMODULE>(_library));
}

void CP210xRuntime::_require_library() const {
    if (!_library) throw Cp210xError(cp210x_strings::DLL_NOT_FOUND);
}

void* CP210xRuntime::open_com_port() {
    const std::string path = "\\\\.\\" + _port_name;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw Cp210xError(
            cp210x_strings::port_open_failed(_port_name, windows_text::error_text(GetLastError())));
    // The caller owns the handle and must close it, as the library calls below do with PortHandle.
    return handle;
}

std::int32_t CP210xRuntime::write_latch(std::uint16_t mask, std::uint16_t latch) {
    // Checked before the port is opened, so that a missing DLL is reported as such and not hidden
    // by an open error.
    _require_library();
    const PortHandle port(open_com_port());
    return _write_latch(port.get(), mask, latch);
}

std::string CP210xRuntime::get_device_interface_string() {
    _require_library();
    std::array<char, INTERFACE_STRING_SIZE> buffer{};
    std::uint8_t length = 0;  // the library fills it in; the text ends at its NUL anyway
    std::int32_t status = 0;
    {
        // The inner block closes the port before the result is looked at.
        const PortHandle port(open_com_port());
        status = _get_device_interface_string(port.get(), buffer.data(), &length, TRUE);
    }
    if (status != 0) return "Error: " + std::to_string(status);
    // The scan stops at the first NUL or after 256 bytes, so an unterminated text is not read past
    // the buffer.
    std::size_t end = 0;
    while (end < buffer.size() && buffer[end] != '\0') ++end;
    return std::string(buffer.data(), end);
}

std::vector<std::string> bridge_interface_names(const std::vector<std::string>& ports,
                                                const std::function<bool(const std::string&)>& held,
                                                const std::string& dll_folder) {
    // Names start out empty, so a port skipped below keeps its place and names[i] still belongs to
    // ports[i].
    std::vector<std::string> names(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (held(ports[i])) continue;
        try {
            // The temporary loads the DLL for this one port and frees it at the end of the
            // statement. A port that does not open throws, and the loop goes on with the next.
            names[i] = CP210xRuntime(ports[i], dll_folder).get_device_interface_string();
        } catch (const Cp210xError& error) {
            // Without the library no port gets a name: one line about it is enough.
            if (error.what() == cp210x_strings::DLL_NOT_FOUND) break;
        }
    }
    return names;
}

}  // namespace win

WindowsCp210xRuntime::WindowsCp210xRuntime(BridgePortList bridge_ports, SleepFunction sleep,
                                           std::string dll_folder)
    : _bridge_ports(std::move(bridge_ports)),
      _sleep(std::move(sleep)),
      _dll_folder(std::move(dll_folder)) {}

BridgePorts WindowsCp210xRuntime::find_cp2105s_ports() {
    BridgePorts found;
    for (const std::string& port : _bridge_ports()) {
        // A port that cannot be opened ends the search with its open error.
        const std::string name =
            win::CP210xRuntime(port, _dll_folder).get_device_interface_string();
        // The standard test comes first, so a name matching both counts as standard. If several
        // ports match the same kind, the last one listed is kept.
        if (contains(name, "Standard") || contains(name, CP210X_STANDARD_NAME))
            found.standard = port;
        else if (contains(name, "Enhanced") || contains(name, CP210X_ENHANCED_NAME))
            found.enhanced = port;
    }
    if (found.standard.empty() || found.enhanced.empty())
        throw Cp210xError(cp210x_strings::PORTS_NOT_FOUND);
    return found;
}

void WindowsCp210xRuntime::set_bootm2_value(const std::string& port_name, int value) {
    win::CP210xRuntime port(port_name, _dll_folder);
    // Any non-zero value is written as latch 1, but the error text gets the value as passed.
    if (port.write_latch(CP210x_GPIO_0, value != 0 ? 1 : 0) != 0)
        throw Cp210xError(cp210x_strings::bootm2_failed(value));
}

void WindowsCp210xRuntime::cp2105_reset(const std::string& port_name) {
    win::CP210xRuntime port(port_name, _dll_folder);
    if (port.write_latch(CP210x_GPIO_0, 0) != 0)
        throw Cp210xError(cp210x_strings::WRITE_SETTINGS_FAILED);
    // The latch stays at 0 for 300 ms. The port itself is closed meanwhile, as each write_latch
    // opens and closes it.
    _sleep(RESET_PULSE);
    if (port.write_latch(CP210x_GPIO_0, 1) != 0)
        throw Cp210xError(cp210x_strings::WRITE_SETTINGS_FAILED);
}

}  // namespace orbiscope
