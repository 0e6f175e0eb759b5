#include "orbiscope/protocol/nmea_checksum.h"

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::nmea {

std::uint8_t checksum(std::string_view body) {
    std::uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

Bytes make_sentence(std::string_view body) {
    Bytes sentence = "$";
    sentence += body;  // any byte, NUL included
    sentence += text::format("*%02X\r\n", checksum(body));
    return sentence;
}

}  // namespace orbiscope::nmea
