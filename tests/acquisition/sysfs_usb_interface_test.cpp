// SPDX-License-Identifier: GPL-3.0-or-later
// The USB interface name behind a serial port, read from a made-up sysfs tree laid out as the
// kernel lays out a USB serial converter, a modem-class port and a built-in UART.
#include "orbiscope/acquisition/sysfs_usb_interface.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace orbiscope {
namespace {

namespace fs = std::filesystem;

class SysfsTree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        const fs::path usb = root / "devices/pci0000:00/usb1/1-1";
        // ttyUSB0 under the enhanced interface; the kernel ends every attribute with a newline.
        add_interface(usb / "1-1:1.0", "UART 1\n");
        add_port("ttyUSB0", usb / "1-1:1.0/ttyUSB0");
        // An interface without a name string has no "interface" file at all.
        add_interface(usb / "1-1:1.1", std::nullopt);
        add_port("ttyUSB1", usb / "1-1:1.1/ttyUSB1");
        // A modem-class port is the interface itself.
        add_interface(usb / "1-2:1.0", "CDC ACM Data\n");
        add_port("ttyACM0", usb / "1-2:1.0");
        // A built-in UART is no USB interface, though its parent may have files of any name.
        fs::create_directories(root / "devices/platform/serial8250");
        add_port("ttyS0", root / "devices/platform/serial8250");
    }

    void add_interface(const fs::path& path, std::optional<std::string> name) {
        fs::create_directories(path);
        std::ofstream(path / "bInterfaceNumber") << "00\n";
        if (name) std::ofstream(path / "interface") << *name;
    }
    void add_port(const std::string& tty, const fs::path& device) {
        const fs::path link_dir = root / "class/tty" / tty;
        fs::create_directories(link_dir);
        fs::create_directories(device);
        // Relative, as the kernel makes them.
        fs::create_directory_symlink(fs::relative(device, link_dir), link_dir / "device");
    }

    QTemporaryDir dir;
    fs::path root;
};

TEST_F(SysfsTree, NamesTheInterfaceBehindEachPort) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ttyUSB0", "UART 1"},   {"ttyUSB1", ""}, {"ttyACM0", "CDC ACM Data"},
        {"ttyS0", ""},           {"ttyUSB7", ""},  // gone since the list was made
        {"../../devices/x", ""}, {"", ""},
    };
    for (const auto& [tty, name] : cases) EXPECT_EQ(sysfs_usb_interface(root, tty), name) << tty;
}

}  // namespace
}  // namespace orbiscope
