// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The firmware package: a zip archive with bootloader.bin, arm.bin and rxcore.bin (sent in that
// order), flash_tool.bin (run by the receiver to take them) and optionally version.info, whose
// first line is the version text.
//
// A package is read whole, once, before anything touches the receiver: every member to its end,
// so that its CRC is checked, and within a size bound, so that no size the archive declares is
// trusted with an allocation. The run then takes the images from memory: a file that changes or
// goes bad later cannot reach the receiver half-read.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/protocol/message.h"

struct zip;  // libzip's archive

namespace orbiscope {

inline constexpr const char* BOOTLOADER_MEMBER = "bootloader.bin";
inline constexpr const char* ARM_MEMBER = "arm.bin";
inline constexpr const char* RXCORE_MEMBER = "rxcore.bin";
inline constexpr const char* FLASH_TOOL_MEMBER = "flash_tool.bin";
inline constexpr const char* VERSION_MEMBER = "version.info";

// Far above any real image (a few MiB) and well below the 4 GiB a 32-bit length can announce.
inline constexpr std::size_t MEMBER_LIMIT = std::size_t{64} << 20;
// All members together, so that many members just under the bound cannot make a package that
// takes minutes to check.
inline constexpr std::size_t PACKAGE_LIMIT = std::size_t{256} << 20;
// The flash tool carries its own word count at bytes 20 to 23.
inline constexpr std::size_t FLASH_TOOL_MIN_SIZE = FLASH_TOOL_WORD_COUNT_OFFSET + 4;
// The version is looked for in the start of version.info only.
inline constexpr std::size_t VERSION_READ_LIMIT = 4096;

// The package cannot be used; what() is the reason, for the update log.
class PackageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A package read and checked as a whole. It exists only when the package is valid: the four
// required members are there once each, every one of them and every other member read to its end
// with a matching CRC and the size its archive declares, within MEMBER_LIMIT and PACKAGE_LIMIT;
// the images (the flash tool included) are whole 32-bit words, so that a run cannot stop half-way
// on a length the receiver cannot check; the flash tool holds at least FLASH_TOOL_MIN_SIZE bytes.
class Resources {
  public:
    // Throws PackageError with the reason.
    explicit Resources(const std::string& zip_path);
    // The same for an archive held in memory.
    static Resources from_archive_bytes(const Bytes& archive);

    const Bytes& bootloader() const { return _bootloader; }
    const Bytes& arm() const { return _arm; }
    const Bytes& rxcore() const { return _rxcore; }
    const Bytes& flash_tool() const { return _flash_tool; }
    // The trimmed first line of version.info, empty when there is none.
    const std::string& version() const { return _version; }

    // The three firmware images' lengths, each divided by CHUNK_SIZE and rounded up, summed.
    int get_firmware_chunks_num() const;

  private:
    // Reads the open archive; it stays the caller's.
    explicit Resources(::zip* archive);

    Bytes _bootloader;
    Bytes _arm;
    Bytes _rxcore;
    Bytes _flash_tool;
    std::string _version;
};

struct PackageCheck {
    bool valid = false;
    std::string version;  // empty when unknown
    std::string reason;   // why the package is not valid
    // The package as checked, for the run: it is not read again.
    std::shared_ptr<const Resources> package;
};

// Any reading or checking error gives (false, "") with the reason.
PackageCheck check_firmware_zip(const std::string& zip_path);

}  // namespace orbiscope
