// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The identifier table: which record type each KLTR identifier carries, and its payload length.
#include <array>
#include <cstddef>

#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

namespace orbiscope {

struct MessageClass {
    char id;
    std::size_t payload_len;  // identifier, body and checksum
    KLTRRecordPtr (*make)(const Bytes& payload);
};

// In the receiver documentation's order: z x h r s v 5 e i u n w.
extern const std::array<MessageClass, 12> message_classes;

// The table entry for an identifier, or nullptr.
const MessageClass* find_message_class(char id);

}  // namespace orbiscope
