// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track of a connection: every valid fix of the handled messages as a point of the GPX file
// orbistrack-<local time stamp>.gpx. The file is a whole GPX document after every point, so a
// track cut short by a crash still reads up to its last fix.
#include <QDateTime>
#include <QString>
#include <functional>

#include "orbiscope/protocol/gpx_writer.h"
#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/track_points.h"

namespace orbiscope {

class TrackLog {
  public:
    using LocalClock = std::function<QDateTime()>;
    explicit TrackLog(LocalClock clock = &QDateTime::currentDateTime);

    // A new track file in `folder`; the error text, empty on success.
    QString open(const QString& folder);
    // The points the message completes, each on the disk at once. A failure closes the track
    // (what was written stays) and returns its text.
    QString write(const Message& message);
    // The last point, the closing tags, the file closed; the error text, empty on success.
    QString close();

    bool is_open() const { return _gpx.is_open(); }
    const QString& path() const { return _path; }

  private:
    QString add(const std::vector<TrackPoint>& points);

    LocalClock _clock;
    QString _path;
    GpxWriter _gpx;
    TrackPoints _points;
};

}  // namespace orbiscope
