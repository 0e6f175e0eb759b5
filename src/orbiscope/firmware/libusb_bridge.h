// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The USB bridge seam over libusb-1.0.
#include <optional>
#include <set>

#include "orbiscope/firmware/usb_bridge.h"

struct libusb_context;
struct libusb_device_handle;

namespace orbiscope {

class LibusbBridge : public UsbBridge {
  public:
    LibusbBridge() = default;
    ~LibusbBridge() override;
    LibusbBridge(const LibusbBridge&) = delete;
    LibusbBridge& operator=(const LibusbBridge&) = delete;

    bool open_device(std::uint16_t vendor_id, std::uint16_t product_id) override;
    bool kernel_driver_active(int interface_number) override;
    void detach_kernel_driver(int interface_number) override;
    void attach_kernel_driver(int interface_number) override;
    void set_configuration() override;
    std::vector<UsbInterface> interfaces() override;
    int control_transfer(const UsbControlTransfer& transfer) override;
    void close_device() override;

  private:
    libusb_device_handle* _opened();
    std::string _string_descriptor(int index);

    libusb_context* _context = nullptr;
    libusb_device_handle* _handle = nullptr;
    // A device found but not opened (no permission, say): every operation on it fails with this.
    std::optional<int> _open_error;
    std::set<int> _claimed;
};

}  // namespace orbiscope
