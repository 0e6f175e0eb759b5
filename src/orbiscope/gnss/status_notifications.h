// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the message handlers tell the widgets beside the status record: the banner's speed and
// DOP captions and the receiver identity for the settings panel. The application connects it to
// its widgets.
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
    // "speed:" for the receiver's own solution, "ground speed:" for NMEA VTG.
    virtual void speed_caption_changed(const std::string& caption) = 0;
    // "GDOP:" for the receiver's own solution, "PDOP:" for NMEA GSA.
    virtual void dop_caption_changed(const std::string& caption) = 0;
    virtual void device_information_received(const DeviceInformation& info) = 0;
};

}  // namespace orbiscope
