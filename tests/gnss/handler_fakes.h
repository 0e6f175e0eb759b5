// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for what the message handlers reach of the application.
#include <string>
#include <vector>

#include "orbiscope/gnss/handler_settings.h"
#include "orbiscope/gnss/status_notifications.h"

namespace orbiscope::testing {

struct FakeSettings : HandlerSettings {
    bool unused = false;
    bool show_unused_satellites() const override { return unused; }
};

struct RecordingNotifications : StatusNotifications {
    std::vector<DeviceInformation> devices;
    void device_information_received(const DeviceInformation& info) override {
        devices.push_back(info);
    }
};

// A wall clock the test moves by hand.
struct StepClock {
    double now = 1'700'000'000.0;
    double operator()() const { return now; }
};

}  // namespace orbiscope::testing
