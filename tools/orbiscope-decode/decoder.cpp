// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/decoder.h"

#include <cerrno>
#include <cstring>

#include "orbiscope-decode/nmea_epochs.h"
#include "orbiscope-decode/status_json.h"
#include "orbiscope/gnss/kltr_handler.h"
#include "orbiscope/gnss/nmea_handler.h"
#include "orbiscope/gnss/recording_clock.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope::decode {

namespace {

// Reads a recording message by message and writes lines of text to the output file. decode_stream
// either formats each parsed message directly or, with status output on, hands it to
// StatusDecoder, whose NMEA and KLTR handlers share one status that write prints as JSON. Epoch
// borders come from NmeaEpochs for sentences and from the solution record for KLTR, and they also
// move the recording's clock. finish has to follow the last message, or the last NMEA epoch would
// get no line.
struct FixedSettings : HandlerSettings {
    bool show_unused = true;
    bool show_unused_satellites() const override { return show_unused; }
};

// Captions and the identity are the widgets' business; the decoder has none.
struct NoNotifications : StatusNotifications {
    void device_information_received(const DeviceInformation&) override {}
};

// Feeds the handlers with the recording's own clock and writes the status lines.
class StatusDecoder {
  public:
    StatusDecoder(const Options& options, std::FILE* out)
        : _mode(options.status),
          _out(out),
          _nmea(_status, _settings, _notifications, _clock.wall_clock()),
          _kltr(_status, _settings, _notifications, _clock.wall_clock()) {
        _settings.show_unused = !options.hide_unused;
    }

    void apply(const std::optional<Bytes>& raw, const NMEAMessage& sentence) {
        const auto step = _epochs.next(sentence);
        if (step.new_epoch) {
            // The finished epoch is written before the new sentence touches the status; later, its
            // line would already hold values of the next epoch.
            if (_mode == StatusMode::Epoch && _epoch_pending) write();
            _clock.start_epoch();
        }
        // The clock is set before the handler runs, so the sentence is handled under its own time.
        if (step.time) _clock.set_time_of_day(*step.time);
        _nmea.apply(raw, sentence);
        _epoch_pending = true;
        if (_mode == StatusMode::Message) write();
    }

    void apply(const std::optional<Bytes>& raw, const KLTRRecord& record) {
        // The step to a new epoch waits for the first record after a solution, so the solution
        // itself still belongs to the epoch it closes.
        if (_kltr_epoch_ended) {
            _clock.start_epoch();
            _kltr_epoch_ended = false;
        }
        _kltr.apply(raw, record);
        // The cast gives null for other record types, so this also tells whether the record is a
        // solution.
        const bool solution = record.as<Message_x>() != nullptr;
        if (solution) {
            // The solution ends the epoch: the next record begins the next one.
            if (_status.utc) _clock.set_time_of_day(*_status.utc);
            _kltr_epoch_ended = true;
        }
        // A solution gets a line whatever the mode; other records get one only in Message mode.
        // The single test keeps a solution in Message mode from being written twice.
        if (_mode == StatusMode::Message || solution) write();
    }

    // The epoch the input ended in.
    void finish() {
        if (_mode == StatusMode::Epoch && _epoch_pending) write();
    }

    long lines() const { return _lines; }

  private:
    void write() {
        const std::string& line = _json.line(_status);
        // A short write or a failed newline stops decoding with the system's reason; the line is
        // counted only once both have succeeded.
        if (std::fwrite(line.data(), 1, line.size(), _out) != line.size() ||
            std::fputc('\n', _out) == EOF)
            throw OutputError(std::strerror(errno));
        ++_lines;
        _epoch_pending = false;
    }

    StatusMode _mode;
    std::FILE* _out;
    // A recording has no values until its messages give them, whatever a fresh record shows.
    GNSSStatus _status = GNSSStatus::unknown();
    FixedSettings _settings;
    NoNotifications _notifications;
    RecordingClock _clock;
    // Members are built in the order declared, so the status, settings, notifications and clock
    // must stay above the two handlers that receive them.
    NMEAHandler _nmea;
    KLTRHandler _kltr;
    NmeaEpochs _epochs;
    StatusJson _json;
    bool _epoch_pending = false;  // sentences applied since the last line
    bool _kltr_epoch_ended = false;
    long _lines = 0;
};

}  // namespace

Summary decode_stream(ByteStream& stream, const Options& options, std::FILE* out) {
    KLTRReader reader(stream, nmea::parse_message);
    Summary summary;
    if (options.status != StatusMode::Off) {
        StatusDecoder decoder(options, out);
        // A result without raw bytes ends the loop. One with raw bytes but no parsed message is
        // passed over and gives no line.
        for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
            if (!result.parsed) continue;
            if (const auto* sentence = result.parsed->as_sentence())
                decoder.apply(result.raw, *sentence);
            else if (const auto* record = result.parsed->as_record())
                decoder.apply(result.raw, *record);
        }
        // finish may write one more line, so the count is taken after it.
        decoder.finish();
        summary.lines = decoder.lines();
    } else {
        // The loop condition guarantees that raw holds a value, which the formatter call below
        // dereferences.
        for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
            if (!result.parsed) continue;
            const std::string entry =
                message_format::console_entry(options.format, *result.raw, result.parsed.get());
            if (std::fwrite(entry.data(), 1, entry.size(), out) != entry.size() ||
                std::fputc('\n', out) == EOF)
                throw OutputError(std::strerror(errno));
            ++summary.lines;
        }
    }
    // Read after the loop, so the counters cover the whole input, including messages that gave no
    // line.
    summary.counters = reader.counters();
    return summary;
}

}  // namespace orbiscope::decode
