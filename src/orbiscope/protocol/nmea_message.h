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

    const std::string& talker() const { return _talker; }
    const std::string& sentence_type() const { return _sentence_type; }
    // The fields as received, in order.
    const std::vector<std::string>& raw_fields() const { return _raw_fields; }
    // Every field in order, typed; one for each received field.
    const std::vector<Field>& fields() const { return _fields; }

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

    std::string _talker;
    std::string _sentence_type;
    std::vector<std::string> _raw_fields;
    std::vector<Field> _fields;
};

using NMEAMessagePtr = std::shared_ptr<const NMEAMessage>;

}  // namespace orbiscope
