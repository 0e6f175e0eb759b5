#include "orbiscope/protocol/kltr_record.h"

#include <stdexcept>

#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_frame.h"

namespace orbiscope {

KLTRRecord::KLTRRecord(const Bytes& payload, std::size_t payload_len) {
    if (payload.size() != payload_len)
        throw std::invalid_argument("KLTR payload of " + std::to_string(payload.size()) +
                                    " bytes where " + std::to_string(payload_len) +
                                    " are expected");
    id = payload.substr(0, 1);
    check_sum = static_cast<std::uint16_t>(Field{payload_len - 2, 2}.raw(payload));
    const auto sum = calc_checksum(std::string_view(payload).substr(0, payload_len - 2));
    vflg = sum && *sum == check_sum;
}

std::string KLTRRecord::str() const {
    std::string out = label() + "(";
    const auto parts = items();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ", ";
        out += parts[i];
    }
    return out + ")";
}

std::string KLTRRecord::item(std::string_view label, const std::string& value) {
    std::string out(label);
    out += '=';
    out += value;
    return out;
}

}  // namespace orbiscope
