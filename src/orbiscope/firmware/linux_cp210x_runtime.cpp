// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/linux_cp210x_runtime.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "orbiscope/firmware/cp2105_ports.h"
#include "orbiscope/firmware/cp210x_constants.h"
#include "orbiscope/firmware/cp210x_strings.h"

namespace orbiscope {

namespace {

constexpr std::array BRIDGE_INTERFACES = {0, 1};
constexpr std::chrono::milliseconds RELEASE_WAIT{500};  // lets the kernel bring the ports back
constexpr std::chrono::milliseconds RESET_PULSE{300};

std::string without_trailing_nuls(std::string name) {
    name.erase(name.find_last_not_of('\0') + 1);
    return name;
}

}  // namespace

LinuxCp210xRuntime::LinuxCp210xRuntime(std::shared_ptr<UsbBridge> usb,
                                       std::shared_ptr<const PortEnumerator> ports,
                                       SleepFunction sleep)
    : _usb(std::move(usb)), _ports(std::move(ports)), _sleep(std::move(sleep)) {}

void LinuxCp210xRuntime::_with_claimed_bridge(const std::function<void()>& body) {
    if (!_usb->open_device(CP210X_VENDOR_ID, CP210X_PRODUCT_ID))
        throw Cp210xError(cp210x_strings::NO_DEVICE);
    try {
        _claim();
        body();
    } catch (...) {
        // The operation's own failure is what the user needs to read; the release is still done.
        _release_after_failure();
        throw;
    }
    _release();
}

void LinuxCp210xRuntime::_claim() {
    for (int i : BRIDGE_INTERFACES) {
        try {
            if (_usb->kernel_driver_active(i)) _usb->detach_kernel_driver(i);
        } catch (const UsbError&) {
            // An interface that cannot be taken from its driver is left as it is.
        }
    }
    try {
        _usb->set_configuration();
    } catch (const UsbError&) {
        throw Cp210xError(cp210x_strings::CONFIGURATION_FAILED);
    }
}

void LinuxCp210xRuntime::_release() {
    // Both interfaces are tried and the device is freed even when one fails to come back, so a
    // failure leaves as little behind as it can.
    std::optional<std::string> failure;
    for (int i : BRIDGE_INTERFACES) {
        try {
            if (!_usb->kernel_driver_active(i)) _usb->attach_kernel_driver(i);
        } catch (const UsbError& e) {
            if (!failure) failure = cp210x_strings::restore_failed(i, e.what());
        }
    }
    _usb->close_device();
    _sleep(RELEASE_WAIT);
    if (failure) throw Cp210xError(*failure);
}

void LinuxCp210xRuntime::_release_after_failure() noexcept {
    try {
        _release();
    } catch (const std::exception&) {
        // Already failing: the first failure is reported.
    }
}

int LinuxCp210xRuntime::_interface_number(const std::string& name) {
    std::map<std::string, int> numbers;
    for (const UsbInterface& interface : _usb->interfaces())
        numbers[without_trailing_nuls(interface.name)] = interface.number;
    const auto found = numbers.find(name);
    if (found == numbers.end()) throw Cp210xError(cp210x_strings::interface_missing(name));
    return found->second;
}

void LinuxCp210xRuntime::_write_latch(int interface_number, bool high) {
    UsbControlTransfer transfer;
    transfer.request_type = CP210X_REQTYPE_HOST_TO_INTERFACE;
    transfer.request = CP210X_VENDOR_SPECIFIC;
    transfer.value = CP210X_WRITE_LATCH;
    transfer.index = static_cast<std::uint16_t>(interface_number);
    transfer.data = {static_cast<std::uint8_t>(CP210x_GPIO_0),
                     high ? std::uint8_t{1} : std::uint8_t{0}};
    transfer.timeout_ms = CP210X_TRANSFER_TIMEOUT_MS;
    const int taken = _usb->control_transfer(transfer);
    if (taken != static_cast<int>(transfer.data.size()))
        throw UsbError("the bridge took " + std::to_string(taken) + " of 2 bytes");
}

BridgePorts LinuxCp210xRuntime::find_cp2105s_ports() {
    // Interface 0 is the enhanced interface, interface 1 the standard one; the ports are told
    // apart by the interface name the kernel shows for each.
    std::array<std::string, 2> names;  // by interface number
    _with_claimed_bridge([&] {
        for (const UsbInterface& interface : _usb->interfaces()) {
            if (!interface.in_active_configuration || interface.alternate != 0) continue;
            if (interface.number == 0 || interface.number == 1)
                names[interface.number] = without_trailing_nuls(interface.name);
        }
    });
    const std::string& enhanced_name = names[0];
    const std::string& standard_name = names[1];

    std::vector<PortRecord> records = _ports->ports();
    std::erase_if(records, [](const PortRecord& r) { return !is_cp2105_port(r); });
    std::stable_sort(records.begin(), records.end(),
                     [](const PortRecord& a, const PortRecord& b) { return a.device < b.device; });
    BridgePorts found;
    for (const PortRecord& record : records) {
        const std::string name = record.usb_interface.toStdString();
        if (name.empty()) continue;  // a port whose interface is unknown belongs to no role
        if (name == enhanced_name)
            found.enhanced = record.device.toStdString();
        else if (name == standard_name)
            found.standard = record.device.toStdString();
    }
    if (found.standard.empty() || found.enhanced.empty())
        throw Cp210xError(cp210x_strings::PORTS_NOT_FOUND);
    return found;
}

void LinuxCp210xRuntime::set_bootm2_value(const std::string&, int value) {
    _with_claimed_bridge([&] {
        const int interface_number = _interface_number(CP210X_ENHANCED_NAME);
        try {
            _write_latch(interface_number, value != 0);
        } catch (const UsbError&) {
            throw Cp210xError(cp210x_strings::bootm2_failed(value));
        }
    });
}

void LinuxCp210xRuntime::cp2105_reset(const std::string&) {
    _with_claimed_bridge([&] {
        const int interface_number = _interface_number(CP210X_STANDARD_NAME);
        try {
            _write_latch(interface_number, false);
            _sleep(RESET_PULSE);
            _write_latch(interface_number, true);
        } catch (const UsbError&) {
            throw Cp210xError(cp210x_strings::WRITE_SETTINGS_FAILED);
        }
    });
}

}  // namespace orbiscope
