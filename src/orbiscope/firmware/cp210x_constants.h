// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CP2105 dual USB-to-UART bridge: its USB identity and its GPIO write-latch request.
#include <cstdint>

namespace orbiscope {

inline constexpr std::uint16_t CP210X_VENDOR_ID = 0x10C4;
inline constexpr std::uint16_t CP210X_PRODUCT_ID = 0xEA70;
// Latch mask of GPIO0: on the enhanced interface it drives BOOTM2, on the standard one reset.
inline constexpr std::uint16_t CP210x_GPIO_0 = 1;

// Each interface has its own latch; the request goes to the interface given in wIndex.
inline constexpr std::uint8_t CP210X_REQTYPE_HOST_TO_INTERFACE = 0x41;  // vendor, interface, out
inline constexpr std::uint8_t CP210X_VENDOR_SPECIFIC = 0xFF;
inline constexpr std::uint16_t CP210X_WRITE_LATCH = 0x37E1;
inline constexpr unsigned CP210X_TRANSFER_TIMEOUT_MS = 5000;

// What the receiver's bridge calls its two interfaces: USB interface 0 is the enhanced one and
// carries "UART 1", interface 1 is the standard one and carries "UART 0".
inline constexpr const char* CP210X_STANDARD_NAME = "UART 0";
inline constexpr const char* CP210X_ENHANCED_NAME = "UART 1";

}  // namespace orbiscope
