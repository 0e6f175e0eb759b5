// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the message handlers reach of the application: the unusedsat_b setting, and the
// device-information entries, which the bridge passes on as a signal that the App connects to the
// settings panel.
#include <QObject>
#include <QString>
#include <QStringList>

#include "orbiscope/gnss/handler_settings.h"
#include "orbiscope/gnss/status_notifications.h"

namespace orbiscope {

class Configuration;

class HandlerBridge : public QObject, public HandlerSettings, public StatusNotifications {
    Q_OBJECT
  public:
    explicit HandlerBridge(const Configuration& configuration);

    bool show_unused_satellites() const override;
    void device_information_received(const DeviceInformation& info) override;

  signals:
    // Receiver model, factory number, physical number, firmware version.
    void device_information(const QStringList& fields);

  private:
    const Configuration& _configuration;
};

}  // namespace orbiscope
