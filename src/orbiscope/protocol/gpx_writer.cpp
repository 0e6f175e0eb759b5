// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/gpx_writer.h"

#include <cerrno>
#include <cstring>

#include "orbiscope/protocol/calendar_time.h"
#include "orbiscope/protocol/system_file.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {
namespace {

// Turns track points into GPX text and keeps the file a closed document between flushes. open
// writes the header and starts the track and its segment, add appends one element, and flush
// writes the closing tags and then steps back over them so that later output lands on top. The
// methods share one stdio handle: null means not open, and a failed write or seek closes it, so
// adding more points then needs a new open.
constexpr const char* HEADER =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Orbiscope for Keltara\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
// An array rather than a pointer, so that sizeof gives its length: 23 with the terminating zero,
// 22 bytes in the file.
constexpr const char TAIL[] = "</trkseg></trk></gpx>\n";

// Text inside an element: the five characters XML reserves, escaped.
std::string escaped(const std::string& text) {
    // One pass over the input, so the ampersand that starts an entity just written is not itself
    // escaped again.
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// 2026-01-01T12:00:00Z, with milliseconds when the time has any (20 Hz fixes).
std::string xml_time(std::int64_t utc_us) {
    const CalendarTime t = calendar_time(utc_us);
    std::string text = text::format("%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                                    t.minute, t.second);
    // Microseconds that are not whole milliseconds need all six digits: 50500 gives .050500, 50000
    // gives .050, and 0 gives no fraction.
    if (t.microsecond % 1000 != 0)
        text += text::format(".%06d", t.microsecond);
    else if (t.microsecond != 0)
        text += text::format(".%03d", t.microsecond / 1000);
    return text + "Z";
}

}  // namespace

std::string gpx_track_point(const TrackPoint& p) {
    // Nine decimals of a degree are a tenth of a millimetre: the receiver's own resolution is
    // coarser, so nothing is lost.
    std::string text =
        "<trkpt lat=\"" + text::fixed(p.lat, 9) + "\" lon=\"" + text::fixed(p.lon, 9) + "\">";
    // The GPX 1.1 schema fixes the order of these elements, so a new one has to go in at its
    // schema place. An absent value leaves its element out rather than writing a zero.
    if (p.height) text += "<ele>" + text::fixed(*p.height, 3) + "</ele>";
    if (p.utc_us) text += "<time>" + xml_time(*p.utc_us) + "</time>";
    if (p.geoid_height)
        text += "<geoidheight>" + text::fixed(*p.geoid_height, 3) + "</geoidheight>";
    if (!p.fix.empty()) text += "<fix>" + escaped(p.fix) + "</fix>";
    if (p.satellites) text += "<sat>" + std::to_string(*p.satellites) + "</sat>";
    if (p.hdop) text += "<hdop>" + text::fixed(*p.hdop, 2) + "</hdop>";
    if (p.vdop) text += "<vdop>" + text::fixed(*p.vdop, 2) + "</vdop>";
    if (p.pdop) text += "<pdop>" + text::fixed(*p.pdop, 2) + "</pdop>";
    return text + "</trkpt>\n";
}

GpxWriter::~GpxWriter() {
    close();
}

std::string GpxWriter::open(const std::string& path, const std::string& track_name) {
    // Ends a track still open from before, while _path still names it.
    close();
    _path = path;
    _points = 0;
    _file = system_file::open(path, "wb");
    if (!_file) return path + ": " + std::strerror(errno);
    return write(std::string(HEADER) + "<trk><name>" + escaped(track_name) + "</name><trkseg>\n");
}

std::string GpxWriter::add(const TrackPoint& point) {
    if (!_file) return _path + ": the track file is not open";
    // After a flush this overwrites the closing tags. Even the shortest point element is longer
    // than their 22 bytes, so nothing of them is left behind it.
    const std::string error = write(gpx_track_point(point));
    // Counts points that stdio took, which may still sit in its buffer; the count survives close
    // and returns to zero at the next open.
    if (error.empty()) ++_points;
    return error;
}

std::string GpxWriter::flush() {
    if (!_file) return _path + ": the track file is not open";
    if (std::string error = write(TAIL); !error.empty()) return error;
    if (std::fflush(_file) != 0) return fail("cannot write");
    // The next point goes where the closing tags begin.
    if (std::fseek(_file, -static_cast<long>(sizeof TAIL - 1), SEEK_CUR) != 0)
        return fail("cannot seek");
    return {};
}

std::string GpxWriter::close() {
    if (!_file) return {};
    std::string error = write(TAIL);
    if (std::fclose(_file) != 0 && error.empty()) error = _path + ": " + std::strerror(errno);
    _file = nullptr;
    return error;
}

std::string GpxWriter::write(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size()) return fail("cannot write");
    return {};
}

std::string GpxWriter::fail(const std::string& what) {
    // Taken before fclose, which may change errno.
    const std::string reason = std::strerror(errno);
    std::fclose(_file);
    _file = nullptr;
    return _path + ": " + what + ": " + reason;
}

}  // namespace orbiscope
