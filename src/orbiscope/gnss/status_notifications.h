// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the message handlers tell the widgets beside the status record: the receiver identity for
// the settings panel. The application connects it to its widgets.
#include <string>

namespace orbiscope {

struct DeviceInformation {
    std::string receiver_model;
    std::string factory_number;
    std::string physical_number;
    std::string firmware_version;
};

class StatusNotifications {
  public:
    virtual ~StatusNotifications() = default;
    virtual void device_information_received(const DeviceInformation& info) = 0;
};

}  // namespace orbiscope
