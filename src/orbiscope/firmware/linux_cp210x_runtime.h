// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CP2105 on Linux: GPIO latches written with USB vendor requests, which need the kernel's
// serial driver off both interfaces for the duration of each operation.
#include <functional>
#include <memory>
#include <string>

#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/sleep_function.h"
#include "orbiscope/firmware/usb_bridge.h"

namespace orbiscope {

class LinuxCp210xRuntime : public Cp210xRuntime {
  public:
    LinuxCp210xRuntime(std::shared_ptr<UsbBridge> usb, std::shared_ptr<const PortEnumerator> ports,
                       SleepFunction sleep = sleep_on_this_thread);

    BridgePorts find_cp2105s_ports() override;
    // port_name is not needed here: the latch is reached through the USB device itself.
    void set_bootm2_value(const std::string& port_name, int value) override;
    void cp2105_reset(const std::string& port_name) override;

  private:
    // Opens and claims the bridge, runs body, and gives the interfaces back to the kernel on
    // every way out, so the serial ports always come back.
    void _with_claimed_bridge(const std::function<void()>& body);
    void _claim();
    void _release();
    void _release_after_failure() noexcept;
    int _interface_number(const std::string& name);
    void _write_latch(int interface_number, bool high);

    std::shared_ptr<UsbBridge> _usb;
    std::shared_ptr<const PortEnumerator> _ports;
    SleepFunction _sleep;
};

}  // namespace orbiscope
