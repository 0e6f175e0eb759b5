// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/handler_bridge.h"

#include "orbiscope/core/configuration.h"

namespace orbiscope {

// Answers the message handlers from the configuration and turns their device reports into a Qt
// signal. The configuration is held by reference and must outlive the bridge.
HandlerBridge::HandlerBridge(const Configuration& configuration) : _configuration(configuration) {}

bool HandlerBridge::show_unused_satellites() const {
    return _configuration.flag(setting::UNUSED_SATELLITES);
}

void HandlerBridge::device_information_received(const DeviceInformation& info) {
    // The fields travel by position only, so a connected slot depends on this order.
    emit device_information({QString::fromStdString(info.receiver_model),
                             QString::fromStdString(info.factory_number),
                             QString::fromStdString(info.physical_number),
                             QString::fromStdString(info.firmware_version)});
}

}  // namespace orbiscope
