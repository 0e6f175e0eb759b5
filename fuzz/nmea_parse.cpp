// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the NMEA parser and walks everything a parsed message offers. Beyond
// crashes it checks that whatever parses was a whole sentence with a matching checksum or none.
// Random bytes almost never carry a right checksum, so each input is also tried as the body of a
// sentence whose checksum is made to match: that reaches the field reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/protocol/nmea_position.h"

using namespace orbiscope;

namespace {

void check_message(const NMEAMessage& message) {
    if (message.fields().size() != message.raw_fields().size()) std::abort();
    std::string text = message.str();
    for (const auto& field : message.fields()) text += nmea::as_text(message.get(field.name));
    if (text.rfind(message.talker() + message.sentence_type() + "(", 0) != 0) std::abort();

    const auto lat = nmea::as_number(message.get("lat"));
    const auto lon = nmea::as_number(message.get("lon"));
    if (lat && (*lat < -90.0 || *lat > 90.0)) std::abort();
    if (lon && (*lon < -180.0 || *lon > 180.0)) std::abort();
    if (lat && lon && (!nmea::latlon2dmm(*lat, *lon) || !nmea::latlon2dms(*lat, *lon)))
        std::abort();
}

// A sentence that parses is "$", a body, "*" and the body's checksum, then only a line end; or,
// from a sender that leaves the checksum out, "$" and a body that reached its line feed.
void check_framing(const Bytes& input) {
    if (input.empty() || input.front() != '$') std::abort();
    const std::size_t star = input.find('*');
    if (star == Bytes::npos) {
        if (input.back() != '\n') std::abort();
        return;
    }
    const unsigned long received = std::strtoul(input.substr(star + 1, 2).c_str(), nullptr, 16);
    if (received != nmea::checksum(std::string_view(input).substr(1, star - 1))) std::abort();
    if (input.find_first_not_of("\r\n", star + 3) != Bytes::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(reinterpret_cast<const char*>(data), size);
    if (const auto result = nmea::parse(input)) {
        check_framing(input);
        check_message(*result.message);
    }
    if (const auto result = nmea::parse(nmea::make_sentence(input))) check_message(*result.message);
    return 0;
}
