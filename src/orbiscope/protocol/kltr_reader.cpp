// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_reader.h"

#include <array>

#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_message_classes.h"
#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope {

namespace {

constexpr std::size_t WINDOW = PREAMBLE.size();
// How much of what the stream has received a hunt takes at once. Bigger blocks only move the
// stream's own buffering into the reader.
constexpr std::size_t HUNT_BLOCK = 16384;

// The bytes a message or the state of a hunt can start with: the preamble's first letter, a
// sentence's "$", and the line end that closes another talker's sentence. A hunt skips every
// other byte without looking at it again.
constexpr std::array<bool, 256> HUNT_STOPS = [] {
    std::array<bool, 256> stops{};
    for (const char c : {PREAMBLE[0], '$', '\n'}) stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// How many bytes from the start of `bytes` are no hunt stop.
std::size_t run_without_stop(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size() && !HUNT_STOPS[static_cast<unsigned char>(bytes[at])]) ++at;
    return at;
}

std::vector<char> table_identifiers() {
    std::vector<char> ids;
    for (const auto& cls : message_classes) ids.push_back(cls.id);
    return ids;
}

// Sentences of the talkers GN, GL and GP; other talkers are hunted through like garbage.
bool starts_nmea_sentence(std::string_view window) {
    return window[0] == '$' && window[1] == 'G' &&
           (window[2] == 'N' || window[2] == 'L' || window[2] == 'P');
}

bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}

// "$", a two-letter talker and the first letter of the sentence type, of a talker the reader
// does not pass on: the start of a sentence that is skipped but counted by its talker.
std::optional<std::string_view> foreign_talker(std::string_view window) {
    if (window[0] != '$' || !is_upper(window[1]) || !is_upper(window[2]) || !is_upper(window[3]))
        return std::nullopt;
    // A proprietary sentence: "P" and the maker's code.
    return window.substr(1, window[1] == 'P' ? 1 : 2);
}

// "GGA" of "$GNGGA,...": the address after the two talker letters.
std::string_view sentence_type(const Bytes& sentence) {
    constexpr std::size_t TYPE_START = 3;
    const std::size_t end = sentence.find_first_of(",*\r\n", TYPE_START);
    return std::string_view(sentence).substr(TYPE_START, end - TYPE_START);
}

// Where a frame that failed its checksum was cut short by the next frame: the first place after
// the identifier where the preamble starts (or, at the end, a leading part of it), else npos.
std::size_t next_preamble(const Bytes& payload) {
    for (std::size_t at = 1; at < payload.size(); ++at) {
        const std::size_t compared = std::min(PREAMBLE.size(), payload.size() - at);
        if (payload.compare(at, compared, PREAMBLE, 0, compared) == 0) return at;
    }
    return Bytes::npos;
}

void add_one(StreamCounters::CountsByName& counts, std::string_view name) {
    const auto found = counts.find(name);
    if (found != counts.end())
        ++found->second;
    else
        counts.emplace(std::string(name), 1);
}

}  // namespace

KLTRReader::KLTRReader(ByteStream& stream, NmeaParser parse_nmea)
    : messages_list(table_identifiers()),
      preamble(PREAMBLE),
      _stream(stream),
      _parse_nmea(std::move(parse_nmea)) {}

bool KLTRReader::_look_ahead(std::size_t size) {
    while (_kept_back.size() < size) {
        const Bytes more = _stream.read_some(std::max(size - _kept_back.size(), HUNT_BLOCK));
        if (more.empty()) return false;
        _taken += more.size();
        _kept_back.append(more);
    }
    return true;
}

Bytes KLTRReader::_read_up_to(std::size_t size) {
    Bytes data = _kept_back.empty() ? Bytes() : _kept_back.take(size);
    if (data.size() < size) {
        Bytes more = _stream.read(size - data.size());
        _taken += more.size();
        // Nearly always nothing was kept back: take the bytes read without copying them.
        if (data.empty())
            data = std::move(more);
        else
            data += more;
    }
    return data;
}

std::optional<Bytes> KLTRReader::_read_bytes(std::size_t size) {
    // One return of one object: the bytes are not moved again on the way out.
    std::optional<Bytes> data = _read_up_to(size);
    if (data->size() < size) data.reset();
    return data;
}

std::size_t KLTRReader::drop_partial() {
    const std::size_t dropped = _kept_back.size();
    _counters.garbage_bytes += dropped;
    _counters.bytes += dropped;
    _kept_back.clear();
    return dropped;
}

std::optional<bool> KLTRReader::_cut_short(Bytes& payload) {
    const std::size_t cut = next_preamble(payload);
    if (cut == Bytes::npos) return false;
    Bytes next = payload.substr(cut);
    // Only the start of a preamble at the end: a damaged last byte may look like one, so the
    // bytes that follow must complete it.
    if (next.size() < PREAMBLE.size()) {
        const std::size_t missing = PREAMBLE.size() - next.size();
        const Bytes more = _read_up_to(missing);
        if (more.size() < missing && _wait_for_rest) {
            keep_back(more);
            return std::nullopt;
        }
        next += more;
        if (next != PREAMBLE) {
            keep_back(next.substr(payload.size() - cut));
            return false;
        }
    }
    keep_back(next);
    payload.resize(cut);
    return true;
}

std::optional<Bytes> KLTRReader::_read_line(std::size_t limit) {
    const std::size_t line_feed = _kept_back.view().find('\n');
    Bytes line = _kept_back.take(line_feed == Bytes::npos ? limit : std::min(limit, line_feed + 1));
    if (line.size() < limit && !line.ends_with('\n')) {
        Bytes more = _stream.readline(limit - line.size());
        _taken += more.size();
        if (line.empty())
            line = std::move(more);
        else
            line += more;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

ReadResult KLTRReader::_complete_sentence(const Bytes& window) {
    const auto rest = _read_line(MAX_SENTENCE - window.size());
    if (!rest) {
        if (_wait_for_rest) keep_back(window);
        return {};
    }
    Bytes sentence = window + *rest;
    // "$" never stands inside a sentence: here the next one begins and this one was cut short.
    // It goes on unparsed; the next read starts at the new sentence.
    if (const std::size_t next = sentence.find('$', 1); next != Bytes::npos) {
        keep_back(sentence.substr(next));
        sentence.resize(next);
        return {std::move(sentence), nullptr};
    }
    // A line end that never came: the bytes so far go on unparsed, the rest is hunted through.
    if (sentence.size() == MAX_SENTENCE && !sentence.ends_with('\n')) return {sentence, nullptr};
    // The stream timed out within the line: it waits whole for its rest.
    if (_wait_for_rest && !sentence.ends_with('\n')) {
        keep_back(sentence);
        return {};
    }
    MessagePtr parsed;
    if (_parse_nmea) {
        try {
            parsed = _parse_nmea(sentence);
        } catch (...) {
            // Whatever the parser objects to, the sentence still goes on, unparsed.
        }
    }
    return {std::move(sentence), std::move(parsed)};
}

void KLTRReader::count(const ReadResult& result) {
    const Bytes& raw = *result.raw;
    if (raw.starts_with(PREAMBLE)) {
        ++_counters.kltr_records[static_cast<unsigned char>(raw[PREAMBLE.size()])];
        // Only frames start with the preamble, and a frame carries its record or, cut short,
        // none: it failed its check as well.
        if (const auto* record = static_cast<const KLTRRecord*>(result.parsed.get());
            !record || !record->vflg)
            ++_counters.kltr_checksum_failures;
    } else if (result.parsed) {
        add_one(_counters.nmea_sentences, sentence_type(raw));
    } else if (nmea::has_wrong_checksum(raw)) {
        ++_counters.nmea_checksum_failures;
    } else {
        ++_counters.nmea_unparsed;
    }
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
    const bool counting = !message_name;
    // Every byte this read uses counts, whichever way it returns; bytes it keeps back count
    // when a later read uses them.
    struct CountBytes {
        KLTRReader& reader;
        const bool counting;
        const StreamCounters::Count before = used();
        StreamCounters::Count used() const { return reader._taken - reader._kept_back.size(); }
        ~CountBytes() {
            if (counting) reader._counters.bytes += used() - before;
        }
    } count_bytes{*this, counting};
    // Set from the start of another talker's sentence to its line end: those bytes are not garbage.
    bool in_foreign_sentence = false;
    const auto skip = [&](std::size_t bytes) {
        if (counting && !in_foreign_sentence) _counters.garbage_bytes += bytes;
    };

    std::size_t skipped = 0;
    while (true) {
        if (_give_up && skipped >= GIVE_UP_CHECK_BYTES) {
            if (_give_up()) return {};
            skipped = 0;
        }
        if (!_look_ahead(WINDOW)) {
            if (_wait_for_rest) {
                // A time-out within the window: bytes from the first that may start a message
                // wait for the rest.
                const std::size_t run = run_without_stop(_kept_back.view());
                skip(run);
                _kept_back.drop(run);
                return {};
            }
            // The stream ended within the window: what it holds is lost with it.
            skip(_kept_back.size());
            _kept_back.clear();
            return {};
        }
        const std::string_view window = _kept_back.view().substr(0, WINDOW);

        if (window == PREAMBLE) {
            _kept_back.drop(WINDOW);
            const auto id = _read_bytes(1);
            if (!id) {
                if (_wait_for_rest) keep_back(preamble);
                return {};
            }
            if (!acceptable[static_cast<unsigned char>((*id)[0])]) {
                // Not wanted: hunt on from the identifier, through the skipped frame's body (the
                // identifier may be the first byte of a frame that cut this one short).
                in_foreign_sentence = false;
                skip(WINDOW);
                keep_back(*id);
                continue;
            }
            const MessageClass* cls = find_message_class((*id)[0]);
            if (!cls) return {};
            const std::size_t rest_size = cls->payload_len - 1;
            const Bytes rest = _read_up_to(rest_size);
            if (rest.size() < rest_size) {
                if (_wait_for_rest) keep_back(preamble + *id + rest);
                return {};
            }
            Bytes payload = *id + rest;
            KLTRRecordPtr record = cls->make(payload);
            // A frame cut short goes on without a record; the next read starts at the next frame.
            if (!record->vflg) {
                const std::optional<bool> cut = _cut_short(payload);
                if (!cut) {
                    keep_back(preamble + payload);
                    return {};
                }
                if (*cut) record = nullptr;
            }
            ReadResult frame{preamble + payload, std::move(record)};
            if (counting) count(frame);
            return frame;
        }
        if (counting) {
            if (starts_nmea_sentence(window)) {
                ReadResult sentence = _complete_sentence(_kept_back.take(WINDOW));
                if (sentence.raw) count(sentence);
                return sentence;
            }
            if (const auto talker = foreign_talker(window)) {
                add_one(_counters.foreign_talkers, *talker);
                in_foreign_sentence = true;
            }
        }
        skip(1);
        if (window[0] == '\n') in_foreign_sentence = false;
        // This byte starts nothing, nor do those up to the next stop: they go in one step.
        const std::size_t run = 1 + run_without_stop(_kept_back.view().substr(1));
        skip(run - 1);
        skipped += run;
        _kept_back.drop(run);
    }
}

}  // namespace orbiscope
