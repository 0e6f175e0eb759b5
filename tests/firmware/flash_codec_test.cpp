// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-level pieces of a flashing run: the word CRC, the primary loader's packets, the flash
// tool made ready to run, the version record and the progress line.
#include <gtest/gtest.h>

#include "orbiscope/firmware/firmware_crc.h"
#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/firmware/loader_packet.h"
#include "orbiscope/firmware/progress_line.h"
#include "orbiscope/firmware/update_log.h"
#include "package_builder.h"

namespace orbiscope {
namespace {

Bytes hex(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(FirmwareCrc, CheckValuesAndWordOrder) {
    struct Case {
        Bytes data;
        std::uint32_t crc;
    } cases[] = {
        {"", 0xFFFFFFFF},
        {"abcd", 0x7BD791A2},
        {Bytes(4, '\0'), 0x3ABC9BC4},  // the common CRC-32 would give 0xC704DD7B
        {"abcdefgh", 0x56D94AA0},
        {"efghabcd", 0xB1A6C3C2},  // words in the other order
        {"dcba", 0x6200A058},      // bytes of one word in the other order
    };
    for (const auto& c : cases) EXPECT_EQ(firmware_crc(c.data), c.crc) << c.data;
    EXPECT_EQ(le32(0x7BD791A2), hex({0xA2, 0x91, 0xD7, 0x7B}));
}

TEST(FirmwareCrc, RefusesPartialWords) {
    for (std::size_t size : {1, 2, 3, 5, 1001}) {
        EXPECT_THROW(firmware_crc(Bytes(size, 'x')), FirmwareLengthError) << size;
    }
}

TEST(LoaderPacket, EscapesDataAndCheckByte) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes packet;
    } cases[] = {
        {"0F in the data", hex({0x01, 0x0F}),
         hex({0x0F, 0x0F, 0x11, 0x01, 0x05, 0x0F, 0xBA, 0x04})},
        {"check byte 04", hex({0xB0}), hex({0x0F, 0x0F, 0x11, 0xB0, 0x05, 0x04, 0x04})},
        {"check byte 0F", hex({0xBB}), hex({0x0F, 0x0F, 0x11, 0xBB, 0x05, 0x0F, 0x04})},
        {"check byte 05", hex({0xB1}), hex({0x0F, 0x0F, 0x11, 0xB1, 0x05, 0x05, 0x04})},
        {"04 and 05 in the data", hex({0x04, 0x05}),
         hex({0x0F, 0x0F, 0x11, 0x05, 0x04, 0x05, 0x05, 0xB5, 0x04})},
        {"nothing to escape", hex({0x10, 0x20}), hex({0x0F, 0x0F, 0x11, 0x10, 0x20, 0x84, 0x04})},
    };
    for (const auto& c : cases) EXPECT_EQ(loader_packet(c.data), c.packet) << c.what;
}

TEST(PrepareFlashTool, WritesWordCountAndAppendsCrc) {
    const Bytes image = testing::test_image(1000);
    const Bytes prepared = prepare_flash_tool(image);
    ASSERT_EQ(prepared.size(), 1004u);
    EXPECT_EQ(prepared.substr(20, 4), hex({0xFB, 0x00, 0xA5, 0x08}));  // 0x08A50000 + 251
    EXPECT_EQ(prepared.substr(0, 20), image.substr(0, 20));
    EXPECT_EQ(prepared.substr(24, 976), image.substr(24, 976));
    // With its own CRC appended the register runs back to zero: the CRC covers the patched image.
    EXPECT_EQ(firmware_crc(prepared), 0u);
}

TEST(PrepareFlashTool, RefusesImagesItCannotCheck) {
    EXPECT_THROW(prepare_flash_tool(Bytes(1002, 'x')), FirmwareLengthError);
    EXPECT_THROW(prepare_flash_tool(Bytes(20, 'x')), FirmwareLengthError);  // no room for the count
}

TEST(FirmwareVersion, NumberFromText) {
    struct Case {
        const char* text;
        std::uint32_t number;
    } cases[] = {
        {"1.2.3-4", 0x01020304},
        {"1.2.3", 0x01020300},
        {"1.2", 0x00000102},
        {"7", 0x07},
        {"1.2.3.4.5", 0x01020304},
        {"1-2-3-4", 0x01020304},
        {"300.2.3-4", 0x2C020304},  // 300 modulo 256
        {"", 0},
        {"1.x.3", 0},
        {"1.2.3-beta", 0},
        {"1..3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(firmware_version_number(c.text), c.number) << c.text;
}

TEST(FirmwareVersion, RecordIsBigEndianOrEmpty) {
    EXPECT_EQ(version_record(0x01020304), hex({0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(version_record(0), Bytes(4, '\0'));
    EXPECT_EQ(version_record(std::nullopt), "");
}

TEST(ProgressLine, PercentageAndBar) {
    const std::string block = "█";
    struct Case {
        int done, total;
        std::string line;
    } cases[] = {
        {1, 4, "25% [" + repeat(block, 10) + repeat(".", 28) + "]"},
        {6, 6, "100%[" + repeat(block, 38) + "]"},
        {0, 6, "0%  [" + repeat(".", 38) + "]"},
        {1, 3, "33% [" + repeat(block, 13) + repeat(".", 25) + "]"},
        {1, 8, "12% [" + repeat(block, 5) + repeat(".", 33) + "]"},   // 12.5 % to even, 4.75 up
        {3, 8, "38% [" + repeat(block, 14) + repeat(".", 24) + "]"},  // 37.5 % to even
        {1, 76, "1%  [" + repeat(".", 38) + "]"},                     // half a block to even: 0
        {3, 76, "4%  [" + repeat(block, 2) + repeat(".", 36) + "]"},  // 1.5 blocks to even: 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(progress_line(c.done, c.total), c.line) << c.done << "/" << c.total;
}

TEST(UpdateLog, RewriteReplacesTheLastLineWhateverItIs) {
    UpdateLog log;
    log.log("  started  \n");  // stripped
    log.log("first", true);    // replaces "started"
    log.log("second");
    log.log("warning\n", false, false);  // leaves an empty last line
    log.log("third", true);              // replaces the empty line
    log.log("fourth", true);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"first", "second", "warning", "fourth"}));

    UpdateLog blank;
    blank.log(" \n", false, false);
    blank.log("kept", true);  // nothing but white space: nothing to replace
    EXPECT_EQ(blank.lines(), (std::vector<std::string>{" ", "", "kept"}));
    EXPECT_EQ(blank.last_line(), "kept");
}

}  // namespace
}  // namespace orbiscope
