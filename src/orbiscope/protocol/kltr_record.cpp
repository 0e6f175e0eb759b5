// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_record.h"

#include <stdexcept>

#include "orbiscope/protocol/kltr_frame.h"

namespace orbiscope {

namespace {

constexpr Field check_sum_field(std::size_t payload_len) {
    // An 18-byte payload gives offset 16, width 2. The length must be at least 2, or the
    // subtraction wraps around.
    return {payload_len - 2, 2};
}

}  // namespace

KLTRRecord::KLTRRecord(const Bytes& payload, std::size_t payload_len) {
    if (payload.size() != payload_len)
        throw std::invalid_argument("KLTR payload of " + std::to_string(payload.size()) +
                                    " bytes where " + std::to_string(payload_len) +
                                    " are expected");
    id = payload.substr(0, 1);
    check_sum = static_cast<std::uint16_t>(check_sum_field(payload_len).raw(payload));
    // A mismatch is no error: the record is still built and only vflg tells. An odd covered length
    // has no sum, which also leaves vflg false.
    const auto sum = calc_checksum(std::string_view(payload).substr(0, payload_len - 2));
    vflg = sum && *sum == check_sum;
}

std::string KLTRRecord::str() const {
    std::string out = label();
    out += "(vflg=";
    out += flag_text();
    append_items(out);
    out += ')';
    return out;
}

// Needs an even length of at least two. Call it after all fields are written, since the sum covers
// them and the last two bytes are overwritten.
void seal_payload(Bytes& payload) {
    const std::size_t covered = payload.size() - 2;
    check_sum_field(payload.size())
        .put_raw(payload, *calc_checksum(std::string_view(payload).substr(0, covered)));
}

}  // namespace orbiscope
