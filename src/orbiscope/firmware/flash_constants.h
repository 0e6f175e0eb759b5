// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers of the receiver's serial boot path: the primary boot loader, the flash tool it runs and
// the request protocol in which the flash tool asks for the firmware.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orbiscope {

// The primary boot loader listens at this odd rate (not 115200).
inline constexpr int PRIMARY_BOOTLOADER_BAUDRATE = 145500;
// The flash tool's rate once it runs.
inline constexpr int RECEIVER_BAUDRATE = 230400;
inline constexpr int FLASH_STOPBITS = 2;

inline constexpr std::size_t CHUNK_SIZE = 32768;
inline constexpr int PROGRESS_BAR_LEN = 38;

// The flash tool's one-byte requests.
inline constexpr std::uint8_t GET_SIZE_COMMAND = 0xAA;
inline constexpr std::uint8_t GET_BINARY_IMAGE_COMMAND = 0xBB;
inline constexpr std::uint8_t GET_CHECKSUM_COMMAND = 0xCC;
inline constexpr std::uint8_t REPEAT_CURRENT_CHUNK_TRANSACTION_COMMAND = 0xDD;
inline constexpr std::uint8_t CRC_CORRECT_COMMAND = 0xEE;

// The flash tool announces itself with this word and starts asking once it has the reply. Neither
// contains a request byte, so a late repeat of the word is skipped while waiting for 0xAA.
inline constexpr std::string_view FLASH_TOOL_SYNC_WORD = "\xA5\x5A";
inline constexpr std::string_view FLASH_TOOL_SYNC_REPLY = "\x5A\xA5";

// Primary loader framing.
inline constexpr std::size_t LOADER_PACKET_DATA_MAX = 500;
inline constexpr char LOADER_PROBE_BYTE = 0x0D;
inline constexpr std::string_view LOADER_END_OF_DATA_FRAME = "\x0F\x0F\x22\x87\x04";

// Where the flash tool keeps its own length in 32-bit words, tagged with its magic.
inline constexpr std::size_t FLASH_TOOL_WORD_COUNT_OFFSET = 20;
inline constexpr std::uint32_t FLASH_TOOL_WORD_COUNT_TAG = 0x08A50000;

// Time limits of the exchange, in seconds.
inline constexpr int LOADER_PROBE_ROUNDS = 10;
inline constexpr double LOADER_PROBE_PAUSE_S = 0.1;
inline constexpr double LOADER_PROBE_TIMEOUT_S = 0.001;
inline constexpr double LOADER_RETURN_TIMEOUT_S = 0.1;
inline constexpr double UPLOAD_PACKET_PAUSE_S = 0.1;
inline constexpr double UPLOAD_LIMIT_S = 5.0;
inline constexpr double FLASH_TOOL_READ_TIMEOUT_S = 5.0;
inline constexpr double SYNC_LIMIT_S = 5.0;
inline constexpr double AFTER_TRANSFER_PAUSE_S = 1.0;

}  // namespace orbiscope
