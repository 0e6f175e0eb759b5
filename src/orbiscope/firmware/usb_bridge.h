// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few USB operations the CP2105 control needs. The real one is libusb; tests record the calls.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbiscope {

// A USB operation failed; what() is the USB library's text for the error.
class UsbError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One interface (alternate setting) of one configuration of the open device.
struct UsbInterface {
    int number = 0;     // bInterfaceNumber
    int alternate = 0;  // bAlternateSetting
    bool in_active_configuration = false;
    std::string name;  // the string its iInterface names, as the device sends it; empty if none
};

struct UsbControlTransfer {
    std::uint8_t request_type = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::vector<std::uint8_t> data;
    unsigned timeout_ms = 0;
};

class UsbBridge {
  public:
    virtual ~UsbBridge() = default;
    // Opens the first device with this identity; false when there is none.
    virtual bool open_device(std::uint16_t vendor_id, std::uint16_t product_id) = 0;
    virtual bool kernel_driver_active(int interface_number) = 0;
    virtual void detach_kernel_driver(int interface_number) = 0;
    virtual void attach_kernel_driver(int interface_number) = 0;
    // Selects the device's first configuration.
    virtual void set_configuration() = 0;
    // Every interface of every configuration.
    virtual std::vector<UsbInterface> interfaces() = 0;
    // Host-to-device; returns the number of bytes the device took.
    virtual int control_transfer(const UsbControlTransfer& transfer) = 0;
    // Frees what open_device took; safe to call when nothing is open.
    virtual void close_device() = 0;
};

}  // namespace orbiscope
