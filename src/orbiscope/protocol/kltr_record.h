// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every KLTR record shares: identifier, received checksum, its validity, and the text form
// "<label>(<item>, <item>, ...)". Each record type declares its fields once, in a table of
// FieldDef (its static fields()), from which it decodes its fixed-length payload at construction,
// encodes its values into a payload, and makes the items of its text form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "orbiscope/protocol/kltr_field_table.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

class KLTRRecord : public Message {
  public:
    std::string id;               // the identifier as a one-character text
    std::uint16_t check_sum = 0;  // as received, from the last two payload bytes
    bool vflg = false;            // the word sum of identifier and body matches check_sum

    std::string str() const override;
    const KLTRRecord* as_record() const final { return this; }
    // The identifier of the record's type: Record::ID of the KLTRRecordOf it is.
    virtual char type_id() const = 0;
    // The record as `Record` when it is one; nullptr otherwise.
    template <class Record>
    const Record* as() const {
        return type_id() == Record::ID ? static_cast<const Record*>(this) : nullptr;
    }

  protected:
    // A record to be sent: every field zero.
    explicit KLTRRecord(char id_byte) : id(1, id_byte) {}
    // Throws std::invalid_argument unless payload holds exactly payload_len bytes.
    KLTRRecord(const Bytes& payload, std::size_t payload_len);

    // The text before "(": the identifier unless a record says otherwise.
    virtual std::string label() const { return id; }
    // The value of the "vflg" item.
    virtual std::string flag_text() const { return vflg ? "1" : "0"; }
    // What stands between an item's label and its value.
    virtual std::string_view separator() const { return "="; }
    // Appends the items of the text form after "vflg", each after ", " ("status=2").
    virtual void append_items(std::string& out) const = 0;
};

using KLTRRecordPtr = std::shared_ptr<const KLTRRecord>;

// The table-driven part of a record type. Record declares ID, payload_len and
// static std::span<const FieldDef<Record>> fields().
template <class Record>
class KLTRRecordOf : public KLTRRecord {
  public:
    // The payload that carries these values: identifier, fields, and the word sum of everything
    // before the last two bytes written into them.
    Bytes payload() const;
    // The same behind the preamble, as the receiver sends it.
    Bytes frame() const { return Bytes(PREAMBLE) + payload(); }
    char type_id() const final { return Record::ID; }

  protected:
    KLTRRecordOf() : KLTRRecord(Record::ID) {}
    explicit KLTRRecordOf(const Bytes& payload) : KLTRRecord(payload, Record::payload_len) {}

    // Fills every member from its field; called by the record's constructor once its members
    // exist.
    void decode(const Bytes& payload);

    void append_items(std::string& out) const override;

  private:
    const Record& record() const { return static_cast<const Record&>(*this); }
};

// Writes the word sum of payload[0, size - 2) into its last two bytes.
void seal_payload(Bytes& payload);

template <class Record>
Bytes KLTRRecordOf<Record>::payload() const {
    Bytes out(Record::payload_len, '\0');
    out[0] = Record::ID;
    for (const FieldDef<Record>& def : Record::fields())
        std::visit(
            [&](auto member) { def.field.put_value(out, static_cast<double>(record().*member)); },
            def.member);
    seal_payload(out);
    return out;
}

template <class Record>
void KLTRRecordOf<Record>::decode(const Bytes& payload) {
    auto& self = static_cast<Record&>(*this);
    // Unrolled, each field's place, width and factor become constants of the code.
#pragma GCC unroll 32
    for (const FieldDef<Record>& def : Record::fields())
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(self.*member)>;
                if constexpr (std::is_integral_v<Value>) {
                    // Most integer fields have no factor: no detour through a double.
                    self.*member = def.field.scale == 1.0 ? def.field.raw(payload) - def.field.bias
                                                          : std::llround(def.field.value(payload));
                } else {
                    self.*member = def.field.value(payload);
                }
            },
            def.member);
}

template <class Record>
void KLTRRecordOf<Record>::append_items(std::string& out) const {
    for (const FieldDef<Record>& def : Record::fields()) {
        if (def.shown == Shown::Hidden) continue;
        out += ", ";
        out += def.label;
        out += separator();
        if (def.shown == Shown::Derived)
            out += def.derived(record());
        else
            std::visit([&](auto member) { out += shown_text(def.shown, record().*member); },
                       def.member);
    }
}

}  // namespace orbiscope
