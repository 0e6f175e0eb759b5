// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_message.h"

#include <utility>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

using nmea::FieldKind;
using nmea::FieldValue;

const FieldValue EMPTY_VALUE{std::string()};

// Decimals of a coordinate in the text form: 1e-9 degrees is a tenth of a millimetre.
constexpr int COORDINATE_DECIMALS = 9;
// About what one field takes in the text form ("lat=48.117300000, "): reserved ahead, so the
// text is not copied as it grows.
constexpr std::size_t TEXT_FORM_BYTES_PER_FIELD = 16;

// The field read as its kind; the empty text when it is empty or does not read so.
FieldValue typed_value(FieldKind kind, const std::string& text, const std::string* hemisphere) {
    switch (kind) {
        case FieldKind::Text:
            return text;
        case FieldKind::Integer:
            if (auto whole = nmea::read_integer(text)) return *whole;
            break;
        case FieldKind::Real:
            if (auto real = nmea::read_real(text)) return *real;
            break;
        case FieldKind::Time:
            if (auto time = nmea::read_time(text)) return *time;
            break;
        case FieldKind::Date:
            if (auto date = nmea::read_date(text)) return *date;
            break;
        case FieldKind::Latitude:
        case FieldKind::Longitude:
            if (hemisphere == nullptr) break;
            if (auto degrees =
                    nmea::read_coordinate(text, *hemisphere, kind == FieldKind::Latitude))
                return *degrees;
            break;
    }
    return EMPTY_VALUE;
}

}  // namespace

NMEAMessage::NMEAMessage(std::string talker, std::string sentence_type,
                         std::vector<std::string> fields)
    : _talker(std::move(talker)),
      _sentence_type(std::move(sentence_type)),
      _raw_fields(std::move(fields)) {
    const auto layout = nmea::field_layout(_sentence_type, _raw_fields.size());
    _fields.reserve(_raw_fields.size());
    for (std::size_t i = 0; i < _raw_fields.size(); ++i) {
        if (i >= layout.size()) {
            _fields.push_back({{}, FieldKind::Text, _raw_fields[i]});
            continue;
        }
        // A coordinate's hemisphere letter is the field after it.
        const std::string* next = i + 1 < _raw_fields.size() ? &_raw_fields[i + 1] : nullptr;
        _fields.push_back(
            {layout[i].name, layout[i].kind, typed_value(layout[i].kind, _raw_fields[i], next)});
    }
}

const NMEAMessage::Field* NMEAMessage::find(std::string_view name) const {
    for (const auto& field : _fields)
        if (field.name == name) return &field;
    return nullptr;
}

bool NMEAMessage::has(std::string_view name) const {
    return find(name) != nullptr;
}

const FieldValue& NMEAMessage::get(std::string_view name) const {
    const Field* field = find(name);
    return field != nullptr ? field->value : EMPTY_VALUE;
}

std::string NMEAMessage::str() const {
    std::string out;
    out.reserve(TEXT_FORM_BYTES_PER_FIELD * (_fields.size() + 1));
    out += _talker;
    out += _sentence_type;
    out += '(';
    for (std::size_t i = 0; i < _fields.size(); ++i) {
        const Field& field = _fields[i];
        if (i > 0) out += ", ";
        if (!field.name.empty()) {
            out += field.name;
            out += '=';
        }
        // Numbers and texts as received ("08", "1.20"), so the console shows what came in; a
        // field that did not read as its kind shows its received text too.
        const bool typed_form =
            !nmea::is_empty(field.value) &&
            (field.kind == FieldKind::Time || field.kind == FieldKind::Date ||
             field.kind == FieldKind::Latitude || field.kind == FieldKind::Longitude);
        if (!typed_form) {
            out += _raw_fields[i];
        } else if (const auto degrees = nmea::as_number(field.value)) {
            out += text::fixed(*degrees, COORDINATE_DECIMALS);
        } else {
            out += nmea::as_text(field.value);
        }
    }
    out += ')';
    return out;
}

}  // namespace orbiscope
