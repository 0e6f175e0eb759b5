// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/track_log.h"

#include <QFileInfo>

#include "orbiscope/acquisition/data_log.h"

namespace orbiscope {

TrackLog::TrackLog(LocalClock clock) : _clock(std::move(clock)) {}

QString TrackLog::open(const QString& folder) {
    // A log still open is finished first, so its last points go to its own file before _path and
    // _points are replaced.
    close();
    const LogFileName name =
        set_filename(folder, QStringLiteral("track"), QStringLiteral("gpx"), _clock());
    _path = name.path;
    _points = TrackPoints();
    // completeBaseName drops only the last suffix: "a.b.gpx" gives "a.b".
    const std::string error =
        _gpx.open(_path.toStdString(), QFileInfo(name.name).completeBaseName().toStdString());
    if (error.empty()) return {};
    return QString::fromStdString(error);
}

QString TrackLog::write(const Message& message) {
    if (!_gpx.is_open()) return {};
    return add(_points.feed(message));
}

QString TrackLog::close() {
    if (!_gpx.is_open()) return {};
    // Points that finish() yields must be added while the file is still open. If adding them
    // fails, that earlier error is returned rather than the one from closing.
    QString error = add(_points.finish());
    const std::string closed = _gpx.close();
    if (error.isEmpty()) error = QString::fromStdString(closed);
    return error;
}

QString TrackLog::add(const std::vector<TrackPoint>& points) {
    for (const TrackPoint& point : points) {
        std::string error = _gpx.add(point);
        if (error.empty()) error = _gpx.flush();
        if (!error.empty()) {
            // With the file closed, later write() calls return empty at once, so a failure is
            // reported once, not per message.
            _gpx.close();
            return QString::fromStdString(error);
        }
    }
    return {};
}

}  // namespace orbiscope
