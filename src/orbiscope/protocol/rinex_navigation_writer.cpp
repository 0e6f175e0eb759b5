// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/rinex_navigation_writer.h"

#include "orbiscope/protocol/calendar_time.h"
#include "orbiscope/protocol/rinex_format.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope::rinex {
namespace {

// IS-GPS-200 turns semicircles into radians with this value of pi.
constexpr double GPS_PI = 3.1415926535898;
constexpr std::int64_t FIRST_GLONASS = 33;
// Moscow time, which GLONASS uses, is UTC plus three hours.
constexpr std::int64_t MOSCOW_OFFSET_US = 3 * 3600 * MICROSECONDS_PER_SECOND;
constexpr std::int64_t DAY_US = 86400 * MICROSECONDS_PER_SECOND;

// User range accuracy, metres, by index (IS-GPS-200 20.3.3.3.1.3, the upper bounds).
constexpr double URA_METRES[16] = {2.4,  3.4,   4.85,  6.85,  9.65,   13.65,  24.0,   48.0,
                                   96.0, 192.0, 384.0, 768.0, 1536.0, 3072.0, 6144.0, 6144.0};

// Four blanks and four 19-column numbers fill the 80 columns of a navigation line.
std::string orbit_line(double a, double b, double c, double d) {
    return "    " + d19(a) + d19(b) + d19(c) + d19(d) + "\n";
}

std::string d17(double value) {
    std::string text = text::format("%17.10E", value);
    for (char& ch : text)
        if (ch == 'E') ch = 'D';
    return text;
}

std::string d16(double value) {
    std::string text = text::format("%16.9E", value);
    for (char& ch : text)
        if (ch == 'E') ch = 'D';
    return text;
}

// The widths are fixed columns: 17 and 16 for the two coefficients, then 7 and 5 for time and
// week, counting the blank before each.
std::string time_correction(const char* kind, double a0, double a1, std::int64_t reference_s,
                            std::int64_t week) {
    return header_line(
        text::format("%s %s%s %6lld %4lld", kind, d17(a0).c_str(), d16(a1).c_str(),
                     static_cast<long long>(reference_s), static_cast<long long>(week)),
        "TIME SYSTEM CORR");
}

}  // namespace

std::int64_t full_week(std::int64_t eight_bit_week, std::int64_t near_week) {
    // Brings the difference into -128 to 127; the added 256 is needed because % keeps the sign of
    // a negative operand. For week 2 near 2300: -2298 % 256 is -250, plus 384 is 134, less 128 is
    // 6, so the result is 2306, which is 2 modulo 256.
    const std::int64_t difference = ((eight_bit_week - near_week) % 256 + 256 + 128) % 256 - 128;
    return near_week + difference;
}

std::string gps_record(const Message_i& i) {
    // toc is in seconds, and the factor 1000 makes it the milliseconds that gps_microseconds is
    // given.
    const CalendarTime toc = calendar_time(gps_microseconds(i.wn, i.toc * 1000));
    std::string text = text::format("G%02lld ", static_cast<long long>(i.sv_num)) +
                       navigation_epoch(toc) + d19(i.af0) + d19(i.af1) + d19(i.af2) + "\n";
    // The angles arrive in semicircles and RINEX wants radians, hence GPS_PI here and below. The
    // harmonic corrections such as cuc and cic are passed on unscaled.
    text += orbit_line(static_cast<double>(i.iode), i.crs, i.deltan * GPS_PI, i.m0 * GPS_PI);
    text += orbit_line(i.cuc, i.e, i.cus, i.roota);
    text += orbit_line(static_cast<double>(i.toe), i.cic, i.omega0 * GPS_PI, i.cis);
    text += orbit_line(i.i0 * GPS_PI, i.crc, i.omega * GPS_PI, i.omegadot * GPS_PI);
    text += orbit_line(i.idot * GPS_PI, 0.0, static_cast<double>(i.wn), 0.0);
    // prec_health: the accuracy index in the high byte, the health bits in the low one.
    const double accuracy = URA_METRES[(i.prec_health >> 8) & 0x0F];
    // A prec_health of 0x0203 gives index 2, so 4.85 m, and health 3. The mask 0x0F above keeps
    // the index within the table's 16 entries.
    text += orbit_line(accuracy, static_cast<double>(i.prec_health & 0xFF), i.tgd,
                       static_cast<double>(i.iodc));
    // A fit interval of four hours, the normal one.
    text += "    " + d19(static_cast<double>(i.tow)) + d19(4.0) + "\n";
    return text;
}

// Builds the four lines of a GLONASS ephemeris. The record carries only a time of day, so the date
// has to come from the reception time.
std::string glonass_record(const Message_e& e, std::int64_t received_utc_us) {
    // tb counts minutes of the Moscow day; the day is the one that puts tb nearest the
    // reception.
    const std::int64_t moscow_now = received_utc_us + MOSCOW_OFFSET_US;
    // The double modulo rounds down to midnight for times before 1970 as well.
    const std::int64_t midnight = moscow_now - ((moscow_now % DAY_US) + DAY_US) % DAY_US;
    std::int64_t moscow_tb = midnight + e.tb * 60 * MICROSECONDS_PER_SECOND;
    // Around midnight tb may belong to the neighbouring day. Received at 23:50 Moscow time with tb
    // 15, the first guess 00:15 lies 23 h 35 min back, so a day is added; received at 00:05 with
    // tb 1425 (23:45), a day is taken off.
    if (moscow_tb - moscow_now > DAY_US / 2) moscow_tb -= DAY_US;
    if (moscow_now - moscow_tb > DAY_US / 2) moscow_tb += DAY_US;
    const CalendarTime toc = calendar_time(moscow_tb - MOSCOW_OFFSET_US);
    const std::int64_t week_us = SECONDS_PER_WEEK * MICROSECONDS_PER_SECOND;
    const std::int64_t since_gps_epoch =
        received_utc_us - GPS_EPOCH_UNIX_SECONDS * MICROSECONDS_PER_SECOND;
    // Whole seconds since the start of the week, counted in UTC: Monday 00:00:10 gives 86410.
    const double frame_time = static_cast<double>((since_gps_epoch % week_us + week_us) % week_us /
                                                  MICROSECONDS_PER_SECOND);
    // RINEX holds the clock bias as minus tau_n but the frequency offset as plus gamma_n, so only
    // tn changes sign.
    std::string text =
        text::format("R%02lld ", static_cast<long long>(e.sv_num - FIRST_GLONASS + 1)) +
        navigation_epoch(toc) + d19(-e.tn) + d19(e.gn) + d19(frame_time) + "\n";
    text += orbit_line(e.x, e.x_dot, e.x_dot_dot, 0.0);  // health: no unhealthy flag is known
    text += orbit_line(e.y, e.y_dot, e.y_dot_dot, static_cast<double>(e.lit));
    text += orbit_line(e.z, e.z_dot, e.z_dot_dot, 0.0);  // age of the data: not sent
    return text;
}

// Forgetting the issues lets a new file start with a record for each satellite, even if the file
// before had the same one.
std::string NavigationWriter::open(const std::string& path) {
    _records = 0;
    _gps_issue.clear();
    _glonass_issue.clear();
    return _file.open(path);
}

std::string NavigationWriter::add(const Message_i& i) {
    // Week and IODE in one number: week 2300 with IODE 45 gives 2355245. With the week included,
    // an IODE that returns in a later week counts as new.
    const std::int64_t issue = i.wn * 1024 + i.iode;
    auto [at, fresh] = _gps_issue.try_emplace(static_cast<int>(i.sv_num), issue);
    // Only the last issue per satellite is remembered, which suffices for the repeats of an
    // ephemeris that is sent again and again.
    if (!fresh && at->second == issue) return {};
    at->second = issue;
    return write(gps_record(i));
}

std::string NavigationWriter::add(const Message_e& e, std::int64_t received_utc_us) {
    // tb alone marks the issue. The reception time differs with each repeat and would make each
    // one look new.
    auto [at, fresh] = _glonass_issue.try_emplace(static_cast<int>(e.sv_num), e.tb);
    if (!fresh && at->second == e.tb) return {};
    at->second = e.tb;
    return write(glonass_record(e, received_utc_us));
}

std::string NavigationWriter::write(const std::string& text) {
    if (std::string error = _file.write(text); !error.empty()) return error;
    // Counted only after the write succeeded, so records() leaves out a failed one.
    ++_records;
    return {};
}

std::string NavigationWriter::finish(const NavigationHeader& h) {
    std::string head =
        header_line("     3.04           N: GNSS NAV DATA    M: MIXED", "RINEX VERSION / TYPE");
    // The date comes from the recording and not from the clock, so converting it again later does
    // not change this line.
    const CalendarTime made = calendar_time(h.written_gps_us);
    head += header_line(
        text::format("%-20s%-20s%04d%02d%02d %02d%02d%02d GPS", "orbiscope-decode", "Orbiscope",
                     made.year, made.month, made.day, made.hour, made.minute, made.second),
        "PGM / RUN BY / DATE");
    // The week in "u" has only 8 bits and is completed with the week of the recording's start.
    if (h.gps_utc)
        head += time_correction("GPUT", h.gps_utc->a0, h.gps_utc->a1, h.gps_utc->tot,
                                full_week(h.gps_utc->wnt, h.gps_week));
    if (h.glonass_time) {
        // Only a constant offset is available for these two, so slope, reference time and week are
        // written as zero.
        head += time_correction("GLUT", h.glonass_time->tau_c, 0.0, 0, 0);
        head += time_correction("GLGP", h.glonass_time->tau_gps, 0.0, 0, 0);
    }
    if (h.gps_utc)
        head += header_line(
            text::format("%6lld%6lld%6lld%6lld", static_cast<long long>(h.gps_utc->dtLs),
                         static_cast<long long>(h.gps_utc->dtLsf),
                         static_cast<long long>(full_week(h.gps_utc->wnLsf, h.gps_week)),
                         static_cast<long long>(h.gps_utc->dn)),
            "LEAP SECONDS");
    head += header_line("", "END OF HEADER");

    // The records are already in the part file; the header can be added only now that its values
    // are known.
    return _file.finish(head);
}

}  // namespace orbiscope::rinex
