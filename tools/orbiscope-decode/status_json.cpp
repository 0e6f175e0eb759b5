#include "orbiscope-decode/status_json.h"

#include <nlohmann/json.hpp>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::decode {

namespace {

template <typename T>
nlohmann::ordered_json optional_value(const std::optional<T>& value) {
    if (!value) return nullptr;
    return *value;
}

nlohmann::ordered_json utc_text(const std::optional<TimeOfDay>& utc) {
    if (!utc) return nullptr;
    return text::format("%02d:%02d:%02d.%06d", utc->hour, utc->minute, utc->second,
                        utc->microsecond);
}

}  // namespace

std::string status_json(const GNSSStatus& status) {
    nlohmann::ordered_json satellites = nlohmann::ordered_json::array();
    for (const auto& [key, entry] : status.gsv_data) {
        satellites.push_back({{"system", entry.system},
                              {"number", entry.number},
                              {"elevation", optional_value(entry.elevation)},
                              {"azimuth", optional_value(entry.azimuth)},
                              {"snr", optional_value(entry.snr)},
                              {"used", entry.used}});
    }
    const nlohmann::ordered_json line = {
        {"utc", utc_text(status.utc)},
        {"lat", optional_value(status.lat)},
        {"lon", optional_value(status.lon)},
        {"alt", optional_value(status.alt)},
        {"speed", optional_value(status.speed)},
        {"course", optional_value(status.course)},
        {"fix", status.fix},
        {"siv", optional_value(status.siv)},
        {"sip", optional_value(status.sip)},
        {"used_gps", status.used_gps},
        {"used_gln", status.used_gln},
        {"pdop", optional_value(status.pdop)},
        {"hdop", optional_value(status.hdop)},
        {"vdop", optional_value(status.vdop)},
        {"raim_status", status.raim_status},
        {"used_groups", status.used_groups},
        {"satellites", std::move(satellites)},
    };
    // Receiver texts are UTF-8; anything that is not gets replaced rather than stopping the run.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orbiscope::decode
