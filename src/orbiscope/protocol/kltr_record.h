#pragma once
// What every KLTR record shares: identifier, received checksum, its validity, and the text form
// "<label>(<item>, <item>, ...)". Each record type decodes its fixed-length payload at
// construction.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

class KLTRRecord : public Message {
  public:
    std::string id;               // the identifier as a one-character text
    std::uint16_t check_sum = 0;  // as received, from the last two payload bytes
    bool vflg = false;            // the word sum of identifier and body matches check_sum

    std::string str() const override;

  protected:
    // Throws std::invalid_argument unless payload holds exactly payload_len bytes.
    KLTRRecord(const Bytes& payload, std::size_t payload_len);

    // The text before "(": the identifier unless a record says otherwise.
    virtual std::string label() const { return id; }
    // The items of the text form, each complete ("status=2").
    virtual std::vector<std::string> items() const = 0;

    static std::string item(std::string_view label, const std::string& value);
    std::string vflg_item() const { return item("vflg", vflg ? "1" : "0"); }
};

using KLTRRecordPtr = std::shared_ptr<const KLTRRecord>;

}  // namespace orbiscope
