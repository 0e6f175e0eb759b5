// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name of the USB interface behind a serial port, as the Linux kernel shows it in sysfs.
#include <filesystem>
#include <string>

namespace orbiscope {

// tty_name: the port's kernel name ("ttyUSB0"). Empty when the port is not on a USB interface
// or the interface has no name.
std::string sysfs_usb_interface(const std::filesystem::path& sysfs_root,
                                const std::string& tty_name);

}  // namespace orbiscope
