// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tiny firmware packages written by the tests themselves, and images whose bytes include the
// values the boot loader's packets must escape.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace orbiscope::testing {

struct PackageMember {
    std::string name;
    Bytes data;
};

// `size` bytes that cycle through every value, 0x04, 0x05 and 0x0F included; `seed` shifts them
// so that two images differ.
inline Bytes test_image(std::size_t size, int seed = 0) {
    Bytes image(size, '\0');
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return image;
}

inline void write_package(const std::string& path, const std::vector<PackageMember>& members) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) throw std::runtime_error("cannot create " + path);
    for (const auto& member : members) {
        zip_source_t* source = zip_source_buffer(zip, member.data.data(), member.data.size(), 0);
        if (!source || zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + member.name);
        }
    }
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

// The four required members with images of the given lengths and a flash tool of four packets.
inline std::vector<PackageMember> firmware_members(std::size_t bootloader, std::size_t arm,
                                                   std::size_t rxcore) {
    return {{"bootloader.bin", test_image(bootloader, 1)},
            {"arm.bin", test_image(arm, 2)},
            {"rxcore.bin", test_image(rxcore, 3)},
            {"flash_tool.bin", test_image(1600, 4)}};
}

}  // namespace orbiscope::testing
