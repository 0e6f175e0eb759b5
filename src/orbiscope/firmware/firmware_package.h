// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The firmware package: a zip archive with bootloader.bin, arm.bin and rxcore.bin (sent in that
// order), flash_tool.bin (run by the receiver to take them) and optionally version.info, whose
// first line is the version text.
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

inline constexpr const char* BOOTLOADER_MEMBER = "bootloader.bin";
inline constexpr const char* ARM_MEMBER = "arm.bin";
inline constexpr const char* RXCORE_MEMBER = "rxcore.bin";
inline constexpr const char* FLASH_TOOL_MEMBER = "flash_tool.bin";
inline constexpr const char* VERSION_MEMBER = "version.info";

// The package cannot be read; what() is the reason, for the update log.
class PackageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads members of a package by their exact name. Opening and every read throw PackageError.
class Resources {
  public:
    explicit Resources(const std::string& zip_path);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    bool has(const std::string& member) const;
    std::size_t size(const std::string& member) const;
    // The member's bytes, or only its first `limit` bytes.
    Bytes read(const std::string& member,
               std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

    Bytes bootloader() const { return read(BOOTLOADER_MEMBER); }
    Bytes arm() const { return read(ARM_MEMBER); }
    Bytes rxcore() const { return read(RXCORE_MEMBER); }
    Bytes flash_tool() const { return read(FLASH_TOOL_MEMBER); }

    // The three firmware images' lengths, each divided by CHUNK_SIZE and rounded up, summed.
    int get_firmware_chunks_num() const;

  private:
    struct Archive;
    std::unique_ptr<Archive> _archive;
};

inline constexpr std::size_t VERSION_READ_LIMIT = 4096;

struct PackageCheck {
    bool valid = false;
    std::string version;  // empty when unknown
};

// Valid when the four required members are there and every image (the flash tool included) is
// whole 32-bit words, so that a run cannot stop half-way on a length the receiver cannot check.
// The version is the trimmed first line of version.info, looked for in its first
// VERSION_READ_LIMIT bytes only: the size an archive declares is not to be trusted with an
// allocation. Any reading error gives (false, "").
PackageCheck check_firmware_zip(const std::string& zip_path);

}  // namespace orbiscope
