// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CP2105 on Windows, through the vendor's runtime library CP210xRuntime.dll, which reaches
// the bridge's GPIO latch through a handle on one of its COM ports. Qt-free, so that it builds
// with the cross compiler and is tested under Wine against a fake library.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/sleep_function.h"

namespace orbiscope {

namespace win {

// One COM port of the bridge as the vendor's library sees it. Each call opens the port without
// sharing and closes it again, so it fails while anyone else holds the port.
class CP210xRuntime {
  public:
    // dll_folder: where CP210xRuntime.dll is looked for; empty means the program's own folder,
    // never the search path, so no other library of that name is picked up.
    explicit CP210xRuntime(std::string port_name, std::string dll_folder = {});
    ~CP210xRuntime();
    CP210xRuntime(const CP210xRuntime&) = delete;
    CP210xRuntime& operator=(const CP210xRuntime&) = delete;

    // A handle on \\.\<port>; throws Cp210xError with the system's reason when it cannot open.
    void* open_com_port();
    // The library's status; 0 is success.
    std::int32_t write_latch(std::uint16_t mask, std::uint16_t latch);
    // The port's USB interface name, or "Error: <status>".
    std::string get_device_interface_string();

  private:
    using WriteLatch = std::int32_t(__stdcall*)(void*, std::uint16_t, std::uint16_t);
    using GetDeviceInterfaceString = std::int32_t(__stdcall*)(void*, void*, std::uint8_t*, int);
    void _require_library() const;

    std::string _port_name;
    void* _library = nullptr;
    WriteLatch _write_latch = nullptr;
    GetDeviceInterfaceString _get_device_interface_string = nullptr;
};

// The USB interface name of each of `ports` (device names of the bridge's ports, "COM5"), read
// through the vendor's library, in the same order: "Error: <status>" when the library reports
// one, and empty for a port `held` says this program holds open (opening it would only fail),
// for one that does not open, and for all once the library cannot be loaded (which prints its
// line once).
std::vector<std::string> bridge_interface_names(const std::vector<std::string>& ports,
                                                const std::function<bool(const std::string&)>& held,
                                                const std::string& dll_folder = {});

}  // namespace win

class WindowsCp210xRuntime : public Cp210xRuntime {
  public:
    // The device names ("COM5") of the enumerated ports with the CP2105's USB vendor and
    // product, in enumeration order.
    using BridgePortList = std::function<std::vector<std::string>()>;

    explicit WindowsCp210xRuntime(BridgePortList bridge_ports,
                                  SleepFunction sleep = sleep_on_this_thread,
                                  std::string dll_folder = {});

    BridgePorts find_cp2105s_ports() override;
    // port_name: the enhanced port.
    void set_bootm2_value(const std::string& port_name, int value) override;
    // port_name: the standard port.
    void cp2105_reset(const std::string& port_name) override;

  private:
    BridgePortList _bridge_ports;
    SleepFunction _sleep;
    std::string _dll_folder;
};

}  // namespace orbiscope
