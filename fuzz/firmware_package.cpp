// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the firmware package check as a package file: the zip reader and the
// member checks. A package the check calls valid must hold the four images in whole words.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orbiscope/firmware/firmware_package.h"

using namespace orbiscope;

namespace {

// One scratch file for the whole run, removed at exit.
const std::string& package_path() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-package-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { std::remove(package_path().c_str()); });
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(package_path().c_str(), "wb");
    if (!file) std::abort();
    if (std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    const PackageCheck check = check_firmware_zip(package_path());
    if (!check.valid) {
        if (!check.version.empty()) __builtin_trap();
        return 0;
    }
    const Resources package(package_path());
    for (const char* member : {BOOTLOADER_MEMBER, ARM_MEMBER, RXCORE_MEMBER, FLASH_TOOL_MEMBER})
        if (!package.has(member) || package.size(member) % 4 != 0) __builtin_trap();
    if (package.get_firmware_chunks_num() < 0) __builtin_trap();
    return 0;
}
