#include "orbiscope-decode/decoder.h"

#include "orbiscope-decode/status_json.h"
#include "orbiscope/gnss/kltr_handler.h"
#include "orbiscope/gnss/nmea_handler.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope::decode {

namespace {

struct FixedSettings : HandlerSettings {
    bool show_unused = true;
    bool show_unused_satellites() const override { return show_unused; }
};

// Captions and the identity are the widgets' business; the decoder has none.
struct NoNotifications : StatusNotifications {
    void speed_caption_changed(const std::string&) override {}
    void dop_caption_changed(const std::string&) override {}
    void device_information_received(const DeviceInformation&) override {}
};

void print_line(const std::string& text, std::FILE* out) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

}  // namespace

Counts decode_stream(ByteStream& stream, const Options& options, std::FILE* out) {
    GNSSStatus status;
    // A fresh record starts at the current time of day; a recording has no time until a message
    // gives one.
    status.utc = std::nullopt;
    FixedSettings settings;
    settings.show_unused = !options.hide_unused;
    NoNotifications notifications;
    NMEAHandler nmea_handler(status, settings, notifications);
    KLTRHandler kltr_handler(status, settings, notifications);
    KLTRReader reader(stream, nmea::parse_message);

    Counts counts;
    for (ReadResult result = reader.read(); result.raw; result = reader.read()) {
        if (!result.parsed) {
            ++counts.unparsed;
            continue;
        }
        ++counts.messages;
        if (!options.status) {
            print_line(
                message_format::console_entry(options.format, *result.raw, result.parsed.get()),
                out);
            continue;
        }
        if (const auto* sentence = dynamic_cast<const NMEAMessage*>(result.parsed.get()))
            nmea_handler.process_data(result.raw, *sentence);
        else if (const auto* record = dynamic_cast<const KLTRRecord*>(result.parsed.get()))
            kltr_handler.process_data(result.raw, *record);
        print_line(status_json(status), out);
    }
    return counts;
}

}  // namespace orbiscope::decode
