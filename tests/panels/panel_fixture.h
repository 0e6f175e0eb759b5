// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the panel tests: the App with a chosen set of serial ports, and short ways to read
// the store and the status bar.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"

namespace orbiscope::testing {

template <SettingType T>
const nlohmann::ordered_json& stored(const AppHarness& h, SettingKey<T> key) {
    return h.app->configuration.get(key);
}
inline const nlohmann::ordered_json& stored(const AppHarness& h, std::string_view key) {
    return h.app->configuration.get(std::string(key));
}

// The status bar's message without its leading padding.
inline QString status_message(const AppHarness& h) {
    return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
        ->text()
        .trimmed();
}

inline QString write_settings(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    return path;
}

inline SettingsFrame& settings_panel(const AppHarness& h) {
    return *child<SettingsFrame>(h.app->appmaster, "frm_settings");
}
inline SerialConfigFrame& serial_panel(const AppHarness& h) {
    return *child<SerialConfigFrame>(&settings_panel(h), "frm_serial");
}

}  // namespace orbiscope::testing
