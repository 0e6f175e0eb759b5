// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A board whose boot pin is set by hand: the user puts it into boot mode before the run and back
// after it. The technical port is named by the user and the GPIO steps are skipped, each with a
// line in the log, so the log still shows where the run is.
#include <string>

#include "orbiscope/firmware/cp210x_runtime.h"
#include "orbiscope/firmware/update_log.h"

namespace orbiscope {

namespace manual_boot_text {
inline constexpr const char* BOOTM2_SKIPPED =
    "Ручной режим: BOOTM2 не переключается, ожидается состояние ";
inline constexpr const char* RESET_SKIPPED = "Ручной режим: сброс модуля пропущен";
}  // namespace manual_boot_text

class ManualBootRuntime : public Cp210xRuntime {
  public:
    ManualBootRuntime(std::string tech_port, LogMethod log);

    // The given port as the enhanced one; there is no standard port.
    BridgePorts find_cp2105s_ports() override;
    void set_bootm2_value(const std::string& port_name, int value) override;
    void cp2105_reset(const std::string& port_name) override;

  private:
    std::string _tech_port;
    LogMethod _log;
};

}  // namespace orbiscope
