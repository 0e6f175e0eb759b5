// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes track points as a GPX 1.1 file with one track of one segment. The file is a whole
// GPX document after every flush: the closing tags are written behind the last point and
// written over by the next, so a track cut short by a crash still reads up to its last flush.
#include <cstdio>
#include <string>

#include "orbiscope/protocol/track_point.h"

namespace orbiscope {

class GpxWriter {
  public:
    GpxWriter() = default;
    GpxWriter(const GpxWriter&) = delete;
    GpxWriter& operator=(const GpxWriter&) = delete;
    ~GpxWriter();

    // Creates (or empties) the file and writes the header; the error text, empty on success.
    std::string open(const std::string& path, const std::string& track_name);
    bool is_open() const { return _file != nullptr; }

    // Buffered; reaches the file at the next flush or at close.
    std::string add(const TrackPoint& point);
    // Closing tags behind the points, everything to the disk, the position back before them.
    std::string flush();
    // Flushes and closes; a closed writer stays closed. The error text, empty on success.
    std::string close();

    long points() const { return _points; }

  private:
    std::string write(const std::string& text);
    std::string fail(const std::string& what);

    std::FILE* _file = nullptr;
    std::string _path;
    long _points = 0;
};

// One <trkpt> element with its line end: the text form of a point in the file.
std::string gpx_track_point(const TrackPoint& point);

}  // namespace orbiscope
