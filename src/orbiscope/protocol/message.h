// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader hands on: the raw bytes of one message and its parsed form. A parsed message is
// a KLTR record or an NMEA message object, each of which says which it is.
#include <memory>
#include <optional>
#include <string>

namespace orbiscope {

// Raw receiver bytes. std::string holds any byte, NUL included.
using Bytes = std::string;

class KLTRRecord;
class NMEAMessage;

class Message {
  public:
    virtual ~Message() = default;
    // The one-line text form that the console shows and the parsed data log writes.
    virtual std::string str() const = 0;
    // The message as what it is; nullptr from the other.
    virtual const NMEAMessage* as_sentence() const { return nullptr; }
    virtual const KLTRRecord* as_record() const { return nullptr; }
};

using MessagePtr = std::shared_ptr<const Message>;

// One result of a reader: both absent at end of stream or time-out; raw bytes without a parsed
// message for an NMEA sentence that did not parse.
struct ReadResult {
    std::optional<Bytes> raw;
    MessagePtr parsed;
};

}  // namespace orbiscope
