// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the message handlers reach of the application: the unusedsat_b setting, and the banner
// captions and device-information entries, which the bridge passes on as signals that the App
// connects to its widgets.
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
    void speed_caption_changed(const std::string& caption) override;
    void dop_caption_changed(const std::string& caption) override;
    void device_information_received(const DeviceInformation& info) override;

  signals:
    void speed_caption(const QString& caption);
    void dop_caption(const QString& caption);
    // Receiver model, factory number, physical number, firmware version.
    void device_information(const QStringList& fields);

  private:
    const Configuration& _configuration;
};

}  // namespace orbiscope
