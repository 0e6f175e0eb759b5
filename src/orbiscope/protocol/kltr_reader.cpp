#include "orbiscope/protocol/kltr_reader.h"

#include <array>

#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_message_classes.h"

namespace orbiscope {

namespace {

constexpr std::size_t WINDOW = PREAMBLE.size();
constexpr std::chrono::seconds RESPONSE_LIMIT{1};
constexpr double COMMAND_TIMEOUT_S = 1.0;

std::vector<char> table_identifiers() {
    std::vector<char> ids;
    for (const auto& cls : message_classes) ids.push_back(cls.id);
    return ids;
}

// Sentences of the talkers GN, GL and GP; other talkers are hunted through like garbage.
bool starts_nmea_sentence(const Bytes& window) {
    return window[0] == '$' && window[1] == 'G' &&
           (window[2] == 'N' || window[2] == 'L' || window[2] == 'P');
}

}  // namespace

KLTRReader::KLTRReader(ByteStream& stream, NmeaParser parse_nmea)
    : messages_list(table_identifiers()),
      preamble(PREAMBLE),
      stream_(stream),
      parse_nmea_(std::move(parse_nmea)) {}

std::optional<Bytes> KLTRReader::_read_bytes(std::size_t size) {
    Bytes data = stream_.read(size);
    if (data.size() < size) return std::nullopt;
    return data;
}

std::optional<Bytes> KLTRReader::_read_line() {
    Bytes line = stream_.readline();
    if (line.empty()) return std::nullopt;
    return line;
}

ReadResult KLTRReader::_parse_nmea(const Bytes& window) {
    const auto rest = _read_line();
    if (!rest) return {};
    Bytes sentence = window + *rest;
    MessagePtr parsed;
    if (parse_nmea_) {
        try {
            parsed = parse_nmea_(sentence);
        } catch (...) {
            // Whatever the parser objects to, the sentence still goes on, unparsed.
        }
    }
    return {std::move(sentence), std::move(parsed)};
}

ReadResult KLTRReader::read(const std::optional<std::vector<std::string>>& message_name) {
    std::array<bool, 256> acceptable{};
    if (!message_name) {
        for (const char id : messages_list) acceptable[static_cast<unsigned char>(id)] = true;
    } else {
        // Only a one-character name can equal an identifier byte.
        for (const auto& name : *message_name) {
            if (name.size() != 1) continue;
            char id = name[0];
            if (id >= 'A' && id <= 'Z') id = static_cast<char>(id - 'A' + 'a');
            acceptable[static_cast<unsigned char>(id)] = true;
        }
    }

    Bytes window;
    while (true) {
        const auto more = _read_bytes(WINDOW - window.size());
        if (!more) return {};
        window += *more;

        if (window == PREAMBLE) {
            const auto id = _read_bytes(1);
            if (!id) return {};
            if (!acceptable[static_cast<unsigned char>((*id)[0])]) {
                // Not wanted: hunt on from the next byte, through the skipped frame's body.
                window.clear();
                continue;
            }
            const MessageClass* cls = find_message_class((*id)[0]);
            if (!cls) return {};
            const auto rest = _read_bytes(cls->payload_len - 1);
            if (!rest) return {};
            Bytes payload = *id + *rest;
            KLTRRecordPtr record = cls->make(payload);
            return {preamble + payload, std::move(record)};
        }
        if (!message_name && starts_nmea_sentence(window)) return _parse_nmea(window);
        window.erase(0, 1);
    }
}

RcvResponseStatus KLTRReader::send_command(const Bytes& frame, char identifier) {
    RcvResponseStatus status;
    stream_.set_timeout(COMMAND_TIMEOUT_S);
    try {
        stream_.write(frame);
        status = get_response(identifier);
    } catch (...) {
        stream_.set_timeout(std::nullopt);
        throw;
    }
    stream_.set_timeout(std::nullopt);
    return status;
}

RcvResponseStatus KLTRReader::get_response(char identifier) {
    const auto deadline = clock_() + RESPONSE_LIMIT;
    const auto within_limit = [&] { return clock_() < deadline; };

    // Only the first frame after the command counts: find its preamble while time is left.
    Bytes window;
    auto fill = [&] {
        while (window.size() < WINDOW && within_limit()) {
            const auto more = _read_bytes(WINDOW - window.size());
            if (!more) return false;
            window += *more;
        }
        return true;
    };
    if (!fill()) return RcvResponseStatus::READING_ERROR;
    while (within_limit() && window != PREAMBLE) {
        window.erase(0, 1);
        if (!fill()) return RcvResponseStatus::READING_ERROR;
    }

    const auto head = _read_bytes(2);
    if (!head) return RcvResponseStatus::READING_ERROR;
    const bool accepted = *head == Bytes{ACCEPTED_SIGN, identifier};
    const bool refused = *head == Bytes{NOT_ACCEPTED_SIGN, identifier};
    if (!accepted && !refused) return RcvResponseStatus::NO_RESPONSE;
    // The checksum of a two-byte payload is the payload itself.
    const auto check = _read_bytes(2);
    if (!check) return RcvResponseStatus::READING_ERROR;
    if (*check != *head) return RcvResponseStatus::WRONG_CHECKSUM;
    return accepted ? RcvResponseStatus::ACCEPTED : RcvResponseStatus::NOT_ACCEPTED;
}

bool KLTRReader::switch_to_nmea(const std::vector<std::string>& sentences) {
    std::uint16_t flags = 0;
    for (const auto& name : sentences) {
        const auto flag = nmea_flag(name);
        if (!flag) throw CommandRefused(std::string(SENTENCE_REFUSED) + name);
        flags |= *flag;
    }
    return acknowledged(nmea_output_frame(flags), NMEA_OUTPUT_ID);
}

bool KLTRReader::switch_to_kltr() {
    return acknowledged(kltr_output_frame(), KLTR_OUTPUT_ID);
}

bool KLTRReader::set_groups(int mode) {
    return acknowledged(constellation_frame(mode), CONSTELLATIONS_ID);
}

bool KLTRReader::set_solution_rate(int rate_hz) {
    return acknowledged(solution_rate_frame(rate_hz), SOLUTION_RATE_ID);
}

bool KLTRReader::raim_on_off(bool is_enable) {
    return acknowledged(raim_frame(is_enable), RAIM_ID);
}

void KLTRReader::enable_message_h() {
    stream_.write(enable_message_h_frame());
}

void KLTRReader::enable_DGR8() {
    stream_.write(enable_dgr8_frame());
}

std::shared_ptr<const Message_v> KLTRReader::get_receiver_info(bool wait_response) {
    stream_.write(identity_poll_frame());
    if (!wait_response) return nullptr;
    const ReadResult result = read(std::vector<std::string>{std::string(1, Message_v::ID)});
    return std::dynamic_pointer_cast<const Message_v>(result.parsed);
}

}  // namespace orbiscope
