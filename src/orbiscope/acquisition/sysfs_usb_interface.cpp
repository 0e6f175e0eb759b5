// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/sysfs_usb_interface.h"

#include <fstream>
#include <system_error>

namespace orbiscope {

std::string sysfs_usb_interface(const std::filesystem::path& sysfs_root,
                                const std::string& tty_name) {
    namespace fs = std::filesystem;
    if (tty_name.empty() || tty_name.find('/') != std::string::npos) return {};
    std::error_code error;
    const fs::path device =
        fs::canonical(sysfs_root / "class" / "tty" / tty_name / "device", error);
    if (error) return {};
    // A USB serial converter's port sits one level below its interface (…/1-1:1.0/ttyUSB0);
    // a modem-class port is the interface itself (…/1-2:1.0).
    for (const fs::path& candidate : {device, device.parent_path()}) {
        if (!fs::exists(candidate / "bInterfaceNumber", error)) continue;
        std::ifstream file(candidate / "interface");
        std::string name;
        std::getline(file, name);
        return name;
    }
    return {};
}

}  // namespace orbiscope
