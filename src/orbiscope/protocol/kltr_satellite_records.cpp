// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_satellite_records.h"

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

Message_r::Message_r(const Bytes& payload) : KLTRRecordOf(payload) {
    // The base constructor has already checked the length, so every offset in the table can be
    // read. Decoding cannot move into the base, because this class's members do not exist until
    // that constructor has finished. A failed checksum does not stop it: the members are filled
    // even when vflg is false.
    decode(payload);
}

std::span<const FieldDef<Message_r>> Message_r::fields() {
    using M = Message_r;
    // Each row gives the label, the place in the payload (offset, width, signed, factor, bias),
    // the member and the way it is shown. Row order sets only the order of the text items; the
    // offsets alone place the bytes. A raw elevation of 128 becomes 128 * 90 / 256 = 45, and a raw
    // status of 32770 becomes 2. Bytes 2, 4, 5 and 10 belong to no row, so payload() sends them as
    // zero whatever was received.
    static constexpr FieldDef<M> table[] = {
        {"numSV", {1, 1}, &M::sv_num},
        {"lit",
         {3, 1, true},
         &M::lit_num,
         Shown::Derived,
         [](const M& r) { return r.sv_num > 32 ? std::to_string(r.lit_num) : "p"; }},
        // Sent as an unsigned word; the record holds it less 32768.
        {"status", {26, 2, false, 1.0, 32768}, &M::status, Shown::Hex},
        {"elv", {6, 1, false, 90.0 / 256}, &M::elev, Shown::Degrees},
        {"az", {7, 1, false, 360.0 / 256}, &M::azim, Shown::Degrees},
        {"numChan", {8, 1}, &M::chan_num},
        {"SNR", {9, 1}, &M::snr},
        {"ps_phase_L1", {12, 6, false, 0x1p-12}, &M::ps_phase_L1, Shown::Shortest},
        {"ps_delay_L1", {18, 4, false, 1e-10}, &M::ps_delay_L1, Shown::Shortest},
        {"ps_doppler_L1", {22, 4, true, 1e-4}, &M::ps_doppler_L1, Shown::Shortest},
        {"ps_phase_L2", {28, 6, false, 0x1p-12}, &M::ps_phase_L2, Shown::Shortest},
        {"ps_delay_L2", {34, 4, false, 1e-10}, &M::ps_delay_L2, Shown::Shortest},
        {"", {11, 1}, &M::pll_residual, Shown::Hidden},
    };
    // The span only points at the table, which must therefore stay static to outlive this call.
    return table;
}

// Numbers 32 and 33 are the border between the two systems; 0 and anything above 57 give no name.
// The "lit" item tests only for more than 32, so number 58 still shows its lit_num although it has
// no system here.
std::optional<std::string> Message_r::system() const {
    if (sv_num >= 1 && sv_num <= 32) return "gps";
    if (sv_num >= 33 && sv_num <= 57) return "gln";
    return std::nullopt;
}

Message_5::Message_5(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_5>> Message_5::fields() {
    using M = Message_5;
    // A raw phase of -2048 becomes -0.5. Because psRange overlaps the checksum, payload() has to
    // write the fields first and seal afterwards. On decoding, the checksum's high byte is read as
    // the lowest byte of the value and shifts it by at most 255 * 1e-10.
    static constexpr FieldDef<M> table[] = {
        {"svNum", {1, 1}, &M::sv_num},
        {"counter", {3, 1}, &M::counter},
        {"snr", {4, 1}, &M::snr},
        {"phase", {6, 6, true, 0x1p-12}, &M::phase, Shown::Shortest},
        // Four bytes from offset 13: the last is also the checksum's high byte, so the sent value
        // keeps only its top three bytes.
        {"psRange", {13, 4, false, 1e-10}, &M::ps_range, Shown::Shortest},
    };
    return table;
}

Message_s::Message_s(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_s>> Message_s::fields() {
    using M = Message_s;
    // Byte 1 has no row: its received value counts in the checksum but is not kept, and payload()
    // sends zero there.
    static constexpr FieldDef<M> table[] = {
        {"svNum", {2, 1}, &M::sv_num},
        {"reason", {3, 1}, &M::reason},
    };
    return table;
}

Message_e::Message_e(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_e>> Message_e::fields() {
    using M = Message_e;
    // The factors fix the range as well as the step. Four signed bytes at 2^-11 reach from
    // -1048576 to just below 1048576, at 2^-20 from -2048 to just below 2048. A raw tb of 3
    // becomes 45. Bytes 46 to 59 lie between the last scaled field and the flag and have no row,
    // so they are lost when a received record is encoded again.
    static constexpr FieldDef<M> table[] = {
        {"svNum", {1, 1}, &M::sv_num},
        {"lit", {3, 1, true}, &M::lit},
        {"tb", {6, 2, false, 15}, &M::tb},  // 15-minute intervals to minutes
        {"x", {8, 4, true, 0x1p-11}, &M::x, Shown::Shortest},
        {"y", {12, 4, true, 0x1p-11}, &M::y, Shown::Shortest},
        {"z", {16, 4, true, 0x1p-11}, &M::z, Shown::Shortest},
        {"x_dot", {20, 4, true, 0x1p-20}, &M::x_dot, Shown::Shortest},
        {"y_dot", {24, 4, true, 0x1p-20}, &M::y_dot, Shown::Shortest},
        {"z_dot", {28, 4, true, 0x1p-20}, &M::z_dot, Shown::Shortest},
        {"x_dot_dot", {32, 2, true, 0x1p-30}, &M::x_dot_dot, Shown::Shortest},
        {"y_dot_dot", {34, 2, true, 0x1p-30}, &M::y_dot_dot, Shown::Shortest},
        {"z_dot_dot", {36, 2, true, 0x1p-30}, &M::z_dot_dot, Shown::Shortest},
        {"tn", {40, 4, true, 0x1p-30}, &M::tn, Shown::Shortest},
        {"gn", {44, 2, true, 0x1p-40}, &M::gn, Shown::Shortest},
        {"flag", {60, 4}, &M::flag},
    };
    return table;
}

Message_i::Message_i(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

// The flag comes third although it sits at offset 76, because rows follow the order of the text.
// Hidden rows are still decoded and encoded: without its row a member would never be filled, and
// payload() would send zeros in its place. A raw toc of 450 becomes 7200. Signed four-byte fields
// at 2^-31 run from -1 to just below 1, and no factor of pi is applied here. The 28 rows stay
// within the 32 that decode() asks the compiler to unroll.
std::span<const FieldDef<Message_i>> Message_i::fields() {
    using M = Message_i;
    // The text form shows only the satellite, the time of week and the flag.
    static constexpr FieldDef<M> table[] = {
        {"svNum", {1, 1}, &M::sv_num},
        {"tow", {2, 4}, &M::tow},
        {"flag", {76, 4}, &M::flag},
        {"", {8, 2}, &M::wn, Shown::Hidden},
        {"", {10, 2}, &M::prec_health, Shown::Hidden},
        {"", {12, 2, true, 0x1p-31}, &M::tgd, Shown::Hidden},
        {"", {14, 2}, &M::iodc, Shown::Hidden},
        {"", {16, 2, false, 16}, &M::toc, Shown::Hidden},
        {"", {18, 2, true, 0x1p-55}, &M::af2, Shown::Hidden},
        {"", {20, 2, true, 0x1p-43}, &M::af1, Shown::Hidden},
        {"", {22, 4, true, 0x1p-31}, &M::af0, Shown::Hidden},
        {"", {26, 2}, &M::iode, Shown::Hidden},
        {"", {28, 2, true, 0x1p-29}, &M::cuc, Shown::Hidden},
        {"", {30, 2, true, 0x1p-29}, &M::cus, Shown::Hidden},
        {"", {32, 2, true, 0x1p-5}, &M::crc, Shown::Hidden},
        {"", {34, 2, true, 0x1p-5}, &M::crs, Shown::Hidden},
        {"", {36, 2, true, 0x1p-29}, &M::cic, Shown::Hidden},
        {"", {38, 2, true, 0x1p-29}, &M::cis, Shown::Hidden},
        {"", {40, 2, true, 0x1p-43}, &M::deltan, Shown::Hidden},
        {"", {42, 4, true, 0x1p-31}, &M::m0, Shown::Hidden},
        {"", {46, 4, false, 0x1p-33}, &M::e, Shown::Hidden},
        {"", {50, 4, false, 0x1p-19}, &M::roota, Shown::Hidden},
        {"", {54, 2, false, 16}, &M::toe, Shown::Hidden},
        {"", {56, 4, true, 0x1p-31}, &M::omega0, Shown::Hidden},
        {"", {60, 4, true, 0x1p-31}, &M::i0, Shown::Hidden},
        {"", {64, 4, true, 0x1p-31}, &M::omega, Shown::Hidden},
        {"", {68, 4, true, 0x1p-43}, &M::omegadot, Shown::Hidden},
        {"", {72, 2, true, 0x1p-43}, &M::idot, Shown::Hidden},
    };
    return table;
}

Message_u::Message_u(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_u>> Message_u::fields() {
    using M = Message_u;
    // A raw Tot of 2 becomes 8192. WNt and WN_LSF are single unsigned bytes, kept as sent from 0
    // to 255 without being extended to a full week number. LS and LS_F are signed, so a byte of
    // 0xFF reads as -1.
    static constexpr FieldDef<M> table[] = {
        {"status", {1, 1}, &M::status},
        {"A0", {2, 4, true, 0x1p-30}, &M::a0, Shown::Shortest},
        {"A1", {6, 4, true, 0x1p-50}, &M::a1, Shown::Shortest},
        {"LS", {10, 1, true}, &M::dtLs},
        {"Tot", {11, 1, false, 4096}, &M::tot},
        {"WNt", {12, 1}, &M::wnt},
        {"WN_LSF", {13, 1}, &M::wnLsf},
        {"DN", {14, 1}, &M::dn},
        {"LS_F", {15, 1, true}, &M::dtLsf},
    };
    return table;
}

Message_n::Message_n(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_n>> Message_n::fields() {
    using M = Message_n;
    // The fields follow each other without a gap from byte 1 to byte 19, so several wide ones
    // start at odd offsets. The two tau fields differ in factor: a raw value of 2^30 is 0.5 in
    // tauSys but 1.0 in tauGps.
    static constexpr FieldDef<M> table[] = {
        {"status", {1, 1}, &M::status},
        {"tauSys", {2, 4, true, 0x1p-31}, &M::tau_c, Shown::Shortest},
        {"tauGps", {6, 4, true, 0x1p-30}, &M::tau_gps, Shown::Shortest},
        {"Nt", {10, 2}, &M::nt},
        {"N4", {12, 1}, &M::n4},
        {"Na", {13, 2}, &M::na},
        {"B1", {15, 2, true, 0x1p-10}, &M::b1, Shown::Shortest},
        {"B2", {17, 2, true, 0x1p-16}, &M::b2, Shown::Shortest},
        {"KP", {19, 1}, &M::kp},
    };
    return table;
}

Message_v::Message_v(const Bytes& payload) : KLTRRecordOf(payload) {
    decode(payload);
}

std::span<const FieldDef<Message_v>> Message_v::fields() {
    using M = Message_v;
    // The two derived items are made from the members when the text is built, after all rows are
    // decoded. That is why the firmware item can use the minor, patch and build numbers, whose
    // hidden rows come later. Those rows must stay, or the version would lack its parts.
    static constexpr FieldDef<M> table[] = {
        {"Receiver model",
         {1, 1},
         &M::model,
         Shown::Derived,
         [](const M& v) { return v.receiver_model(); }},
        {"Factory number", {2, 4}, &M::factory_number},
        {"Physical number", {6, 4}, &M::physical_number},
        {"Firmware version",
         {10, 1},
         &M::version_major,
         Shown::Derived,
         [](const M& v) { return v.firmware_version(); }},
        {"", {11, 1}, &M::version_minor, Shown::Hidden},
        {"", {12, 1}, &M::version_patch, Shown::Hidden},
        {"", {13, 1}, &M::version_build, Shown::Hidden},
    };
    return table;
}

// The two escaped letters are Cyrillic, so a search for their Latin look-alikes does not match
// this text. The number is padded to at least two digits: 3 ends the text as ".03", while 112
// keeps all three. The cast makes the argument fit %lld whatever integer type the member has.
std::string Message_v::receiver_model() const {
    return "\u041a\u0422207." + text::format("%02lld", static_cast<long long>(model));
}

// Parts 3, 1, 4 with build 0 give "3.1.4"; build 7 gives "3.1.4-7". A build of zero therefore
// cannot be told from the text.
std::string Message_v::firmware_version() const {
    std::string out = std::to_string(version_major) + "." + std::to_string(version_minor) + "." +
                      std::to_string(version_patch);
    if (version_build != 0) out += "-" + std::to_string(version_build);
    return out;
}

}  // namespace orbiscope
