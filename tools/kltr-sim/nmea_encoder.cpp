// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/nmea_encoder.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "kltr-sim/receiver_settings.h"
#include "orbiscope/protocol/text_format.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;
using orbiscope::text::format;

// Turns one Epoch into framed NMEA sentences and keeps nothing between calls. encode_nmea_epoch
// works out the time, position, speed and constellations once, then appends sentences in a fixed
// order as the flag bits ask. The helpers build bodies without "$" or checksum, and nmea_sentence
// frames each one. An epoch without a valid fix still yields sentences: status letters change and
// the DOP fields go empty, but the position is still printed.
constexpr double kKnotsPerMps = 1.0 / 0.5144447324;
constexpr int kSatellitesPerGsv = 4;
// GSA has a fixed number of satellite fields: unused ones stay empty, and further satellites are
// left out.
constexpr int kGsaSlots = 12;

struct UtcParts {
    std::string time;  // hhmmss.ss
    // Follows the std::tm conventions, years from 1900 and months from 0, so the sentences add
    // 1900 and 1 back. The weekday and day of the year are not filled in.
    std::tm date{};
};

UtcParts utc_parts(std::int64_t utc_ms) {
    using namespace std::chrono;
    // Civil date and time from the calendar arithmetic of <chrono>, the same on every system.
    const sys_time<milliseconds> at{milliseconds{utc_ms}};
    // Midnight of that day; what remains after subtracting it is the time of day.
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{floor<seconds>(at - day)};
    UtcParts parts;
    parts.date.tm_year = static_cast<int>(date.year()) - 1900;
    parts.date.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    parts.date.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    parts.date.tm_hour = static_cast<int>(time.hours().count());
    parts.date.tm_min = static_cast<int>(time.minutes().count());
    parts.date.tm_sec = static_cast<int>(time.seconds().count());
    // Hundredths are cut, not rounded, so 999 ms prints as .99 and never has to carry into the
    // seconds. For example 1767268800250 ms gives 120000.25.
    parts.time = format("%02d%02d%02d.%02d", parts.date.tm_hour, parts.date.tm_min,
                        parts.date.tm_sec, static_cast<int>(utc_ms % 1000 / 10));
    return parts;
}

// "ddmm.mmmmm,N" or "dddmm.mmmmm,E".
std::string angle(double degrees, int degree_digits, char positive, char negative) {
    const double magnitude = std::abs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    if (std::round(minutes * 1e5) >= 60.0 * 1e5) {  // 59.999996 would print as 60.00000
        // The carry goes into the degrees: 12.99999995 has 59.999997 minutes and must print as
        // 1300.00000, not 1260.00000.
        ++whole;
        minutes = 0.0;
    }
    // The sign is carried only by the letter. With two degree digits 55.7558 gives 5545.34800,N;
    // with three 37.6173 gives 03737.03800,E. The minutes are zero-padded to eight characters.
    return format("%0*d%08.5f,%c", degree_digits, whole, minutes,
                  degrees < 0 ? negative : positive);
}

std::string position(const Epoch& epoch) {
    double lon = epoch.fix.position.lon_deg;
    // Longitudes may run up to 360 degrees east, while NMEA wants at most 180 either way: 190
    // becomes -170 and prints as 17000.00000,W.
    if (lon > 180.0) lon -= 360.0;
    return angle(epoch.fix.position.lat_deg, 2, 'N', 'S') + "," + angle(lon, 3, 'E', 'W');
}

// The mode indicator, A or N. It is separate from the status field of RMC and GLL, which uses A or
// V.
char mode_letter(const Epoch& epoch) {
    return epoch.valid ? 'A' : 'N';
}

int used_count(const Epoch& epoch) {
    return epoch.used_gps + epoch.used_glonass;
}

// Empty without a fix; the caller still writes the commas, so later fields keep their places.
std::string dop(double value, const Epoch& epoch) {
    return epoch.valid ? format("%.2f", value) : std::string();
}

// One GSA sentence for one constellation, added even when none of its satellites is used.
void add_gsa(std::vector<Bytes>& out, const Epoch& epoch, bool glonass) {
    std::string body = format("GNGSA,A,%d", epoch.valid ? 3 : 1);
    int slots = 0;
    for (const TrackedSatellite& s : epoch.satellites) {
        if (!s.used || is_glonass(s.view.kltr_number) != glonass || slots == kGsaSlots) continue;
        body += format(",%02d", nmea_satellite_number(s.view.kltr_number));
        ++slots;
    }
    // Five used satellites leave seven empty fields here, which keeps the DOP values at their
    // fixed positions.
    for (; slots < kGsaSlots; ++slots) body += ",";
    // The last field is the NMEA system number, 1 for GPS and 2 for GLONASS, since both sentences
    // start with GN.
    body += "," + dop(epoch.dop.pdop, epoch) + "," + dop(epoch.dop.hdop, epoch) + "," +
            dop(epoch.dop.vdop, epoch) + (glonass ? ",2" : ",1");
    out.push_back(nmea_sentence(body));
}

void add_gsv(std::vector<Bytes>& out, const Epoch& epoch, bool glonass) {
    // Points into epoch.satellites, which stays unchanged during the call. They are gathered first
    // because every sentence states the total.
    std::vector<const TrackedSatellite*> in_view;
    for (const TrackedSatellite& s : epoch.satellites)
        if (is_glonass(s.view.kltr_number) == glonass) in_view.push_back(&s);
    const int count = static_cast<int>(in_view.size());
    // Rounds up: 9 satellites need (9 + 3) / 4 = 3 sentences, the last holding one. An empty sky
    // still sends one sentence with count 00.
    const int sentences = count == 0 ? 1 : (count + kSatellitesPerGsv - 1) / kSatellitesPerGsv;
    for (int n = 0; n < sentences; ++n) {
        std::string body =
            format("%sGSV,%d,%d,%02d", glonass ? "GL" : "GP", sentences, n + 1, count);
        for (int i = n * kSatellitesPerGsv; i < std::min(count, (n + 1) * kSatellitesPerGsv); ++i) {
            const SatelliteView& v = in_view[i]->view;
            // Azimuth 359.7 rounds to 360, and the remainder turns that into 000.
            body += format(",%02d,%02d,%03d,%02d", nmea_satellite_number(v.kltr_number),
                           static_cast<int>(std::lround(v.elevation_deg)),
                           static_cast<int>(std::lround(v.azimuth_deg)) % 360, v.snr);
        }
        out.push_back(nmea_sentence(body));
    }
}

}  // namespace

// The checksum covers only the body, not "$" or "*". For "AB" it is 41 xor 42 hex, giving
// "$AB*03".
Bytes nmea_sentence(std::string_view body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + std::string(body) + format("*%02X\r\n", sum);
}

// The first GLONASS number maps to 65 and the next to 66; GPS numbers pass unchanged.
int nmea_satellite_number(int kltr_number) {
    return is_glonass(kltr_number) ? kltr_number - kFirstGlonass + 65 : kltr_number;
}

std::vector<Bytes> encode_nmea_epoch(const Epoch& epoch, std::uint16_t flags) {
    const UtcParts utc = utc_parts(epoch.utc_ms);
    const std::string where = position(epoch);
    const double knots = epoch.fix.speed_mps * kKnotsPerMps;
    const double height = epoch.fix.position.height_m;  // geoid separation taken as 0
    const bool gps = constellation_in_use(epoch.constellation_mode, kFirstGps);
    const bool glonass = constellation_in_use(epoch.constellation_mode, kFirstGlonass);
    std::vector<Bytes> out;

    // The date is ddmmyy: 2026 is held as tm_year 126, and the remainder by 100 gives 26.
    if (flags & orbiscope::NMEAFlags::RMC)
        out.push_back(nmea_sentence(format(
            "GNRMC,%s,%c,%s,%.3f,%.2f,%02d%02d%02d,,,%c", utc.time.c_str(), epoch.valid ? 'A' : 'V',
            where.c_str(), knots, epoch.fix.course_deg, utc.date.tm_mday, utc.date.tm_mon + 1,
            utc.date.tm_year % 100, mode_letter(epoch))));
    if (flags & orbiscope::NMEAFlags::GGA)
        out.push_back(nmea_sentence(format(
            "GNGGA,%s,%s,%d,%02d,%s,%.2f,M,0.0,M,,", utc.time.c_str(), where.c_str(),
            epoch.valid ? 1 : 0, used_count(epoch), dop(epoch.dop.hdop, epoch).c_str(), height)));
    if (flags & orbiscope::NMEAFlags::GSA) {
        if (gps) add_gsa(out, epoch, false);
        if (glonass) add_gsa(out, epoch, true);
    }
    if (flags & orbiscope::NMEAFlags::GSV) {
        if (gps) add_gsv(out, epoch, false);
        if (glonass) add_gsv(out, epoch, true);
    }
    // The magnetic course stays empty. Speed is given twice: 14 m/s is 50.4 km/h.
    if (flags & orbiscope::NMEAFlags::VTG)
        out.push_back(nmea_sentence(format("GNVTG,%.2f,T,,M,%.3f,N,%.3f,K,%c", epoch.fix.course_deg,
                                           knots, epoch.fix.speed_mps * 3.6, mode_letter(epoch))));
    if (flags & orbiscope::NMEAFlags::GLL)
        out.push_back(nmea_sentence(format("GNGLL,%s,%s,%c,%c", where.c_str(), utc.time.c_str(),
                                           epoch.valid ? 'A' : 'V', mode_letter(epoch))));
    if (flags & kFlagGns) {
        // GNS has one mode letter per constellation, and A needs at least one of its satellites in
        // the solution.
        const char gps_mode = gps && epoch.valid && epoch.used_gps > 0 ? 'A' : 'N';
        const char glonass_mode = glonass && epoch.valid && epoch.used_glonass > 0 ? 'A' : 'N';
        out.push_back(nmea_sentence(format("GNGNS,%s,%s,%c%c,%02d,%s,%.2f,0.0,,", utc.time.c_str(),
                                           where.c_str(), gps_mode, glonass_mode, used_count(epoch),
                                           dop(epoch.dop.hdop, epoch).c_str(), height)));
    }
    // The closing 00,00 is the local zone offset: the time is UTC.
    if (flags & orbiscope::NMEAFlags::ZDA)
        out.push_back(
            nmea_sentence(format("GNZDA,%s,%02d,%02d,%04d,00,00", utc.time.c_str(),
                                 utc.date.tm_mday, utc.date.tm_mon + 1, utc.date.tm_year + 1900)));
    return out;
}

}  // namespace kltrsim
