// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_message_classes.h"

#include <memory>

namespace orbiscope {

namespace {

// The lambda captures nothing, so it converts to the plain function pointer in make. Length and
// constructor come from the same Record, so a payload cut to payload_len passes the constructor's
// size check.
template <class Record>
constexpr MessageClass entry() {
    return {Record::ID, Record::payload_len, [](const Bytes& payload) -> KLTRRecordPtr {
                return std::make_shared<Record>(payload);
            }};
}

}  // namespace

const std::array<MessageClass, 12> message_classes = {
    entry<Message_z>(), entry<Message_x>(), entry<Message_h>(), entry<Message_r>(),
    entry<Message_s>(), entry<Message_v>(), entry<Message_5>(), entry<Message_e>(),
    entry<Message_i>(), entry<Message_u>(), entry<Message_n>(), entry<Message_w>(),
};

// Case matters here; KLTRReader::read lower-cases the names of its filter before it gets this far.
const MessageClass* find_message_class(char id) {
    for (const auto& cls : message_classes)
        if (cls.id == id) return &cls;
    return nullptr;
}

}  // namespace orbiscope
