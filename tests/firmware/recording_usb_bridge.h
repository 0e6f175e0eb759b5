// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A CP2105 on a make-believe USB: it keeps the kernel-driver state of both interfaces, fails
// where a test tells it to, and writes every call, with every byte of every transfer, into one
// event list that the test also uses for the sleeps, so the order of the two can be checked.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orbiscope/firmware/usb_bridge.h"

namespace orbiscope::testing {

class RecordingUsbBridge : public UsbBridge {
  public:
    // What is plugged in.
    bool present = true;
    std::vector<UsbInterface> device_interfaces = {
        {0, 0, true, "UART 1"},
        {1, 0, true, "UART 0"},
    };
    std::map<int, bool> driver_attached = {{0, true}, {1, true}};

    // Where it fails: the calls named "detach 0", "attach 1", "set_configuration",
    // "transfer 2" (the second control transfer), and transfers that take fewer bytes.
    std::set<std::string> failing;
    int bytes_taken_short = -1;  // when >= 0, every transfer takes only this many bytes

    std::vector<std::string> events;

    void record_sleep(std::chrono::milliseconds duration) {
        events.push_back("sleep " + std::to_string(duration.count()));
    }

    bool open_device(std::uint16_t vendor_id, std::uint16_t product_id) override {
        char text[32];
        std::snprintf(text, sizeof text, "open %04x:%04x", vendor_id, product_id);
        events.push_back(text);
        _open = present;
        return present;
    }
    bool kernel_driver_active(int i) override {
        require_open();
        return driver_attached.at(i);
    }
    void detach_kernel_driver(int i) override {
        call("detach " + std::to_string(i));
        driver_attached[i] = false;
    }
    void attach_kernel_driver(int i) override {
        call("attach " + std::to_string(i));
        driver_attached[i] = true;
    }
    void set_configuration() override { call("set_configuration"); }
    std::vector<UsbInterface> interfaces() override {
        require_open();
        return device_interfaces;
    }
    int control_transfer(const UsbControlTransfer& t) override {
        ++_transfers;
        char text[96];
        int n = std::snprintf(text, sizeof text,
                              "control %02x %02x %04x wIndex=%u data=", t.request_type, t.request,
                              t.value, t.index);
        for (std::uint8_t byte : t.data)
            n += std::snprintf(text + n, sizeof text - n, "%02x ", byte);
        std::snprintf(text + n, sizeof text - n, "timeout=%u", t.timeout_ms);
        call(text, "transfer " + std::to_string(_transfers));
        return bytes_taken_short >= 0 ? bytes_taken_short : static_cast<int>(t.data.size());
    }
    void close_device() override {
        events.push_back("close");
        _open = false;
    }

  private:
    void require_open() const {
        if (!_open) throw UsbError("device not open");
    }
    void call(const std::string& event, const std::string& fault_name = {}) {
        require_open();
        events.push_back(event);
        const std::string& name = fault_name.empty() ? event : fault_name;
        if (failing.contains(name)) throw UsbError("Input/Output Error");
    }

    bool _open = false;
    int _transfers = 0;
};

}  // namespace orbiscope::testing
