// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_layout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orbiscope::nmea {

namespace {

using K = FieldKind;

// RMC without mode indicator (NMEA 2.0), with it (2.3), with navigational status (4.1).
constexpr FieldDef RMC[] = {
    {"time", K::Time},      {"status", K::Text}, {"lat", K::Latitude}, {"NS", K::Text},
    {"lon", K::Longitude},  {"EW", K::Text},     {"spd", K::Real},     {"cog", K::Real},
    {"date", K::Date},      {"mv", K::Real},     {"mvEW", K::Text},    {"posMode", K::Text},
    {"navStatus", K::Text},
};

// Entries stand in the order of the received fields, because a definition is matched to its field
// by position alone. NS and EW must directly follow lat and lon, as a coordinate is read together
// with the field after it.
constexpr FieldDef GGA[] = {
    {"time", K::Time},    {"lat", K::Latitude},     {"NS", K::Text},       {"lon", K::Longitude},
    {"EW", K::Text},      {"quality", K::Integer},  {"numSV", K::Integer}, {"HDOP", K::Real},
    {"alt", K::Real},     {"altUnit", K::Text},     {"sep", K::Real},      {"sepUnit", K::Text},
    {"diffAge", K::Real}, {"diffStation", K::Text},
};

// GLL without mode indicator (NMEA 2.x) and with it.
constexpr FieldDef GLL[] = {
    {"lat", K::Latitude}, {"NS", K::Text},     {"lon", K::Longitude}, {"EW", K::Text},
    {"time", K::Time},    {"status", K::Text}, {"posMode", K::Text},
};

// GNS with one mode letter per constellation; navigational status since NMEA 4.1.
constexpr FieldDef GNS[] = {
    {"time", K::Time},      {"lat", K::Latitude}, {"NS", K::Text},       {"lon", K::Longitude},
    {"EW", K::Text},        {"posMode", K::Text}, {"numSV", K::Integer}, {"HDOP", K::Real},
    {"alt", K::Real},       {"sep", K::Real},     {"diffAge", K::Real},  {"diffStation", K::Text},
    {"navStatus", K::Text},
};

// GSA with twelve satellite slots; the GNSS system identifier since NMEA 4.1 stays text.
constexpr FieldDef GSA[] = {
    {"opMode", K::Text},    {"navMode", K::Integer}, {"svid1", K::Integer}, {"svid2", K::Integer},
    {"svid3", K::Integer},  {"svid4", K::Integer},   {"svid5", K::Integer}, {"svid6", K::Integer},
    {"svid7", K::Integer},  {"svid8", K::Integer},   {"svid9", K::Integer}, {"svid10", K::Integer},
    {"svid11", K::Integer}, {"svid12", K::Integer},  {"PDOP", K::Real},     {"HDOP", K::Real},
    {"VDOP", K::Real},      {"systemId", K::Text},
};

// VTG of NMEA 2.x (no mode indicator) and later.
constexpr FieldDef VTG[] = {
    {"cogt", K::Real},     {"cogtUnit", K::Text}, {"cogm", K::Real},
    {"cogmUnit", K::Text}, {"sogn", K::Real},     {"sognUnit", K::Text},
    {"sogk", K::Real},     {"sogkUnit", K::Text}, {"posMode", K::Text},
};

// Day, month and year are separate whole numbers here, so they do not get the calendar check that
// a Date field gets.
constexpr FieldDef ZDA[] = {
    {"time", K::Time},    {"day", K::Integer},  {"month", K::Integer},
    {"year", K::Integer}, {"ltzh", K::Integer}, {"ltzn", K::Integer},
};

// Fields ahead of the first satellite block, present even when there are no blocks.
constexpr std::size_t GSV_HEADER = 3;
// One satellite takes four fields: svid, elv, az and cno.
constexpr std::size_t GSV_BLOCK = 4;
// GSV_BLOCKS has to spell out this many blocks. Raising the limit alone would leave its added
// entries with empty names.
constexpr std::size_t GSV_MAX_BLOCKS = 4;

constexpr FieldDef GSV_HEADER_FIELDS[GSV_HEADER] = {
    {"numMsg", K::Integer}, {"msgNum", K::Integer}, {"numSV", K::Integer}};
// The numbers 1 to 4 count the blocks within one sentence, so each sentence of a series uses the
// same names again.
constexpr FieldDef GSV_BLOCKS[GSV_BLOCK * GSV_MAX_BLOCKS] = {
    {"svid1", K::Integer}, {"elv1", K::Integer}, {"az1", K::Integer}, {"cno1", K::Integer},
    {"svid2", K::Integer}, {"elv2", K::Integer}, {"az2", K::Integer}, {"cno2", K::Integer},
    {"svid3", K::Integer}, {"elv3", K::Integer}, {"az3", K::Integer}, {"cno3", K::Integer},
    {"svid4", K::Integer}, {"elv4", K::Integer}, {"az4", K::Integer}, {"cno4", K::Integer},
};
// Kept as text, so a letter or a leading zero survives as received.
constexpr FieldDef GSV_SIGNAL = {"signalId", K::Text};

// GSV carries 0 to 4 satellite blocks, followed by the signal identifier since NMEA 4.1.
// layouts[blocks][with signal identifier], built once.
using GsvLayouts = std::array<std::array<std::vector<FieldDef>, 2>, GSV_MAX_BLOCKS + 1>;

// The static is filled on the first call, which the language makes safe across threads, and is
// const afterwards. That lets gsv_layout hand out spans into these vectors without copying.
const GsvLayouts& gsv_layouts() {
    static const GsvLayouts layouts = [] {
        GsvLayouts built;
        for (std::size_t blocks = 0; blocks <= GSV_MAX_BLOCKS; ++blocks) {
            for (std::size_t signal = 0; signal < 2; ++signal) {
                auto& layout = built[blocks][signal];
                layout.assign(std::begin(GSV_HEADER_FIELDS), std::end(GSV_HEADER_FIELDS));
                // Takes whole blocks from the front of the table: blocks = 2 copies 8 entries,
                // which makes 11 with the header.
                layout.insert(layout.end(), GSV_BLOCKS, GSV_BLOCKS + blocks * GSV_BLOCK);
                if (signal) layout.push_back(GSV_SIGNAL);
            }
        }
        return built;
    }();
    return layouts;
}

// Works out from the field count alone how many blocks there are and whether a signal identifier
// follows. 15 fields are 3 blocks, and 16 are 3 blocks plus the identifier.
std::span<const FieldDef> gsv_layout(std::size_t field_count) {
    const auto& layouts = gsv_layouts();
    // Must come before the subtraction below, which would wrap for fewer than three fields.
    if (field_count < GSV_HEADER) return std::span(layouts[0][0]).first(field_count);
    const std::size_t blocks = std::min((field_count - GSV_HEADER) / GSV_BLOCK, GSV_MAX_BLOCKS);
    // Because blocks is capped, rest can go past 3. With 22 fields it is 3 after four blocks; the
    // layout then names 20 fields and leaves the last two unnamed.
    const std::size_t rest = field_count - GSV_HEADER - blocks * GSV_BLOCK;
    // One field after whole blocks is the signal identifier; two or three are a cut-off block.
    if (rest == 1 || blocks == GSV_MAX_BLOCKS) return layouts[blocks][rest > 0];
    // 9 fields are one block and a rest of 2, so the two-block layout is cut to 9 entries, ending
    // with svid2 and elv2. The index stays in range, since four blocks have already returned
    // above.
    const auto& layout = layouts[blocks + (rest > 0 ? 1 : 0)][0];
    return std::span(layout).first(field_count);
}

// The span points at one of the constant tables above and owns nothing.
struct TypeLayout {
    std::string_view type;
    std::span<const FieldDef> fields;
};

// GSV is not listed because its layout depends on the field count and not just on a prefix of one
// table.
constexpr TypeLayout FIXED_LAYOUTS[] = {
    {"RMC", RMC}, {"GGA", GGA}, {"GLL", GLL}, {"GNS", GNS},
    {"GSA", GSA}, {"VTG", VTG}, {"ZDA", ZDA},
};

}  // namespace

// The type is compared exactly, case included. The result is a prefix of a table that lasts as
// long as the program: an RMC of 11 fields gets the names up to mvEW, and a GGA of 15 fields gets
// 14 definitions.
std::span<const FieldDef> field_layout(std::string_view sentence_type, std::size_t field_count) {
    if (sentence_type == "GSV") return gsv_layout(field_count);
    for (const auto& layout : FIXED_LAYOUTS)
        if (layout.type == sentence_type)
            return layout.fields.first(std::min(field_count, layout.fields.size()));
    return {};
}

}  // namespace orbiscope::nmea
