// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the firmware package check as an archive in memory: the zip reader,
// every member read to its end with its CRC and size compared, the bounds, the names given twice
// and the rules for the images. A package the check lets through must meet every rule it states.
#include <cstddef>
#include <cstdint>

#include "orbiscope/firmware/firmware_package.h"

using namespace orbiscope;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes archive(reinterpret_cast<const char*>(data), size);
    try {
        const Resources package = Resources::from_archive_bytes(archive);
        for (const Bytes* image :
             {&package.bootloader(), &package.arm(), &package.rxcore(), &package.flash_tool()})
            if (image->size() % 4 != 0 || image->size() > MEMBER_LIMIT) __builtin_trap();
        if (package.flash_tool().size() < FLASH_TOOL_MIN_SIZE) __builtin_trap();
        if (package.version().size() > VERSION_READ_LIMIT) __builtin_trap();
        if (package.get_firmware_chunks_num() < 0) __builtin_trap();
    } catch (const PackageError& error) {
        if (*error.what() == '\0') __builtin_trap();  // a refusal always says why
    }
    return 0;
}
