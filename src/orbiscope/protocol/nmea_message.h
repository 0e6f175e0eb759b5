// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One NMEA 0183 sentence: talker, sentence type, the fields as received and, for the sentence
// types the program reads (RMC, GGA, GLL, GNS, GSA, VTG, GSV, ZDA), the same fields named and
// typed. Other sentence types keep their fields as text, unnamed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/nmea_field.h"
#include "orbiscope/protocol/nmea_layout.h"

namespace orbiscope {

class NMEAMessage : public Message {
  public:
    struct Field {
        std::string_view name;  // empty for a field the sentence type does not name
        nmea::FieldKind kind;
        nmea::FieldValue value;
    };

    // talker "GN", sentence type "GGA", the fields between the address and the checksum.
    NMEAMessage(std::string talker, std::string sentence_type, std::vector<std::string> fields);

    const std::string& talker() const { return talker_; }
    const std::string& sentence_type() const { return sentence_type_; }
    // The fields as received, in order.
    const std::vector<std::string>& raw_fields() const { return raw_fields_; }
    // Every field in order, typed; one for each received field.
    const std::vector<Field>& fields() const { return fields_; }

    // Whether the sentence carries the named field (an RMC of NMEA 2.0 has no "posMode").
    bool has(std::string_view name) const;
    // The named field's value; the empty text when the field is empty or not in the sentence.
    const nmea::FieldValue& get(std::string_view name) const;

    // GNGGA(time=12:35:19.000000, lat=48.117300000, NS=N, ...): typed times, dates and
    // coordinates, every other field as received.
    std::string str() const override;
    const NMEAMessage* as_sentence() const final { return this; }

  private:
    const Field* find(std::string_view name) const;

    std::string talker_;
    std::string sentence_type_;
    std::vector<std::string> raw_fields_;
    std::vector<Field> fields_;
};

using NMEAMessagePtr = std::shared_ptr<const NMEAMessage>;

}  // namespace orbiscope
