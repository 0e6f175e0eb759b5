// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts the receiver's byte stream into KLTR frames and NMEA sentences (talkers GN, GL, GP) and
// returns them one at a time with their raw bytes, counting what it returns and what it skips.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/look_ahead.h"
#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope {

// The protocol selection's flag for KLTR frames, beside the NMEA module's NMEA_PROTOCOL (1).
inline constexpr int KLTR_PROTOCOL = 128;

// The longest line read as one sentence, line end included. NMEA 0183 allows 82 characters and
// receivers' own long sentences stay within a few hundred; at 1 KiB a sentence start whose line
// end never comes costs little memory, and the bytes after it are hunted through for the next
// message.
inline constexpr std::size_t MAX_SENTENCE = 1024;

// Parses the bytes of one sentence (line end included); a null result means it did not parse.
using NmeaParser = std::function<MessagePtr(const Bytes& sentence)>;

// How many bytes a hunt through garbage skips between two looks at whether to give up.
inline constexpr std::size_t GIVE_UP_CHECK_BYTES = std::size_t{1} << 20;

class KLTRReader {
  public:
    // The reader neither opens nor closes the stream. It keeps back bytes it took and has not
    // used yet: the start of the next message, when it had to look at it to see that a message
    // was cut short, and what the stream had already received when the reader looked for a
    // message start (read_some), which the next reads use first. Sentences go to the NMEA module
    // unless the caller brings another parser.
    explicit KLTRReader(ByteStream& stream, NmeaParser parse_nmea = nmea::parse_message);

    // One KLTR frame (preamble + payload, record) or, without a filter, one NMEA sentence (its
    // bytes, the parsed message or null). With a filter only frames whose identifier is one of the
    // names (lower-cased) are returned. (absent, absent) at end of stream or time-out, and for a
    // filter name outside the identifier table.
    // A message cut short by the start of the next one comes back as its bytes up to that start
    // with no parsed message: a frame with a bad checksum holding a preamble, a line holding a
    // "$" after its first byte, or a line that reaches MAX_SENTENCE without its line end.
    ReadResult read(const std::optional<std::vector<std::string>>& message_name = std::nullopt);

    // What the unfiltered reads have returned and skipped so far; filtered reads (the command
    // replies) count nothing. Bytes kept back count once a read uses them.
    const StreamCounters& counters() const { return _counters; }

    // Whether a short read of the stream is a time-out rather than its end, as on a live line:
    // then a message a time-out cuts is kept back whole, and reads return nothing until its rest
    // has come and completes it. Off, the bytes a short read ends within are lost (and those of
    // a hunt's window counted as garbage).
    void set_wait_for_rest(bool on) { _wait_for_rest = on; }
    // Counts what is kept back of a message whose rest never came as garbage, and forgets it;
    // how many bytes that was. For a live line that stayed silent too long or ended.
    std::size_t drop_partial();

    // Drops the bytes kept back from the last read, for a stream that was moved elsewhere.
    void forget_kept_back() { _kept_back.clear(); }
    // How many bytes are kept back for the next read.
    std::size_t kept_back_size() const { return _kept_back.size(); }

    // A read hunting through garbage asks `give_up` after every GIVE_UP_CHECK_BYTES it skipped
    // and returns nothing once it says so: a file of zeros would keep it searching for minutes.
    void set_give_up(std::function<bool()> give_up) { _give_up = std::move(give_up); }

    const std::vector<char> messages_list;  // identifiers of the table
    const std::string preamble;

  private:
    // Reads what the stream has received until at least `size` bytes are kept back; false when
    // the stream ends or times out first.
    bool _look_ahead(std::size_t size);
    // Up to `size` bytes, kept-back ones first; fewer when the stream ends or times out first.
    Bytes _read_up_to(std::size_t size);
    // Exactly `size` bytes, kept-back ones first, or absent when the stream ends or times out
    // first.
    std::optional<Bytes> _read_bytes(std::size_t size);
    // For a payload that failed its check: whether a preamble inside it shows the frame was cut
    // short by the next one. If so, the payload ends where the next frame begins, and that frame
    // is kept back for the next read. Absent when, waiting for rests, a time-out came before the
    // bytes that tell; the bytes read meanwhile are kept back.
    std::optional<bool> _cut_short(Bytes& payload);
    // One line of at most `limit` bytes, kept-back ones first, or absent at end of stream.
    std::optional<Bytes> _read_line(std::size_t limit);
    // Puts bytes back in front of the stream: the next read starts with them.
    void keep_back(const Bytes& bytes) { _kept_back.put_back(bytes); }
    // Completes and parses a sentence whose first four bytes are `window`.
    ReadResult _complete_sentence(const Bytes& window);
    // Counts a returned frame or sentence.
    void count(const ReadResult& result);

    ByteStream& _stream;
    NmeaParser _parse_nmea;
    StreamCounters _counters;
    StreamCounters::Count _taken = 0;  // bytes taken from the stream so far
    LookAhead _kept_back;              // taken from the stream, not yet returned or dropped
    std::function<bool()> _give_up;
    bool _wait_for_rest = false;
};

}  // namespace orbiscope
