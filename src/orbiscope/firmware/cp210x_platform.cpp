// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/cp210x_platform.h"

#ifdef _WIN32
#include "orbiscope/acquisition/win32_serial_port.h"
#include "orbiscope/firmware/bridge_interface_ports.h"
#include "orbiscope/firmware/cp2105_ports.h"
#include "orbiscope/firmware/windows_cp210x_runtime.h"
#else
#include "orbiscope/firmware/libusb_bridge.h"
#include "orbiscope/firmware/linux_cp210x_runtime.h"
#endif

namespace orbiscope {

// Selects, at compile time, the bridge runtime and the port list for Windows or for other systems,
// and wires each to the helpers it needs.
std::unique_ptr<Cp210xRuntime> make_cp210x_runtime(std::shared_ptr<const PortEnumerator> ports) {
#ifdef _WIN32
    // The lambda holds its own share of the enumerator, keeping it alive with the runtime, and
    // lists the ports anew on each call.
    return std::make_unique<WindowsCp210xRuntime>([ports] {
        std::vector<std::string> names;
        for (const PortRecord& record : ports->ports())
            if (is_cp2105_port(record)) names.push_back(record.device.toStdString());
        return names;
    });
#else
    return std::make_unique<LinuxCp210xRuntime>(std::make_shared<LibusbBridge>(), std::move(ports));
#endif
}

std::shared_ptr<PortEnumerator> make_port_list() {
#ifdef _WIN32
    return std::make_shared<BridgeInterfacePorts>(
        std::make_shared<WindowsPortEnumerator>(), [](const std::vector<std::string>& devices) {
            // The predicate tells the reader which ports this program has open itself.
            return win::bridge_interface_names(devices, Win32SerialPort::held_by_this_program);
        });
#else
    return std::make_shared<QtPortEnumerator>();
#endif
}

}  // namespace orbiscope
