// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated primary loader judges what it is sent as the receiver would: it echoes the probe,
// answers every packet, and runs the uploaded flash tool only when every packet was intact and
// the image carries its own word count and CRC.
#include <gtest/gtest.h>

#include <functional>

#include "kltr-sim/boot_loader_device.h"
#include "orbiscope/firmware/firmware_crc.h"
#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/loader_packet.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;

Bytes flash_tool_image() {
    Bytes image(600, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 17);
    return image;
}

// The prepared image in packets, each packet altered by `alter` before it is sent.
Bytes upload(const Bytes& prepared, const std::function<void(Bytes&)>& alter = {}) {
    Bytes sent;
    for (std::size_t at = 0; at < prepared.size(); at += orbiscope::LOADER_PACKET_DATA_MAX) {
        Bytes packet = orbiscope::loader_packet(
            std::string_view(prepared).substr(at, orbiscope::LOADER_PACKET_DATA_MAX));
        if (alter) alter(packet);
        sent += packet;
    }
    return sent + Bytes(orbiscope::LOADER_END_OF_DATA_FRAME);
}

TEST(BootLoaderDevice, RunsOnlyAnIntactFlashTool) {
    const Bytes prepared = orbiscope::prepare_flash_tool(flash_tool_image());
    Bytes bad_count = flash_tool_image();
    bad_count[20] = 0x01;
    bad_count += orbiscope::le32(orbiscope::firmware_crc(bad_count));
    Bytes bad_crc = prepared;
    bad_crc.back() = static_cast<char>(bad_crc.back() ^ 1);
    struct Case {
        const char* what;
        Bytes sent;
        Bytes answers;  // one per packet
        bool runs;
    } cases[] = {
        {"intact", upload(prepared), "\x06\x06", true},
        {"check byte wrong", upload(prepared, [](Bytes& p) { p[p.size() - 2] ^= 0x40; }),
         "\x15\x15", false},
        {"escape missing before 0F",
         upload(prepared, [](Bytes& p) { p.erase(p.find(Bytes("\x05\x0F", 2)), 1); }), "\x15\x15",
         false},
        {"word count not the image's", upload(bad_count), "\x06\x06", false},
        {"CRC not the image's", upload(bad_crc), "\x06\x06", false},
    };
    for (const auto& c : cases) {
        BootLoaderDevice device({});
        device.receive("\r", 0.0);
        EXPECT_EQ(device.take_output(0.0), "\r") << c.what;
        device.receive(c.sent, 0.0);
        // Every packet answered, then a running flash tool announces itself at once.
        EXPECT_EQ(device.take_output(0.0),
                  c.answers + (c.runs ? Bytes(orbiscope::FLASH_TOOL_SYNC_WORD) : Bytes()))
            << c.what;
        EXPECT_EQ(device.flash_tool().empty(), !c.runs) << c.what;
    }
}

}  // namespace
}  // namespace kltrsim
